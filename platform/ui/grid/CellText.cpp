#include "CellText.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace fl {

struct CellTextCache::Laid {
    QTextLayout layout;
    qreal width = 0;   // the line's natural width
    qreal height = 0;  // ascent and descent, unrounded
};

namespace {

// Whether drawText lays the text out as one plain line: no characters it rewrites and no spaces
// that its trailing-space rules would count differently.
bool plainLine(const QString& text) {
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace()) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == 0x9c || u == QChar::LineSeparator ||
            u == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

} // namespace

CellTextCache::CellTextCache(int characters) : m_elided(characters), m_laid(characters) {}
CellTextCache::~CellTextCache() = default;

// The font as the cache tells fonts apart: its description and the resolution it is bound to.
const QString& CellTextCache::FontKey::of(const QFont& f, int deviceDpi) {
    if (dpi != deviceDpi || key.isNull() || f != font || f.resolveMask() != font.resolveMask()) {
        font = f;
        dpi = deviceDpi;
        key = f.key() + QLatin1Char('@') + QString::number(deviceDpi) + QLatin1Char('|');
    }
    return key;
}

QString CellTextCache::elided(const QFontMetrics& fm, const QFont& font, const QString& text, int width) {
    const QString key = QString::number(width) + QLatin1Char('|') + m_elideFont.of(font, 0) + text;
    if (const QString* hit = m_elided.object(key)) return *hit;
    const QString result = fm.elidedText(text, Qt::ElideRight, width);
    if (text.size() <= m_elided.maxCost()) m_elided.insert(key, new QString(result), text.size());
    return result;
}

const CellTextCache::Laid* CellTextCache::laidOut(const QFont& font, const QPaintDevice* device, Qt::LayoutDirection direction,
                                                  const QString& text) {
    // a widget's painter runs left to right, an image's takes the direction from the text
    const QString key = m_drawFont.of(font, device ? device->logicalDpiY() : 0) + QString::number(int(direction)) +
                        QLatin1Char('|') + text;
    if (const Laid* hit = m_laid.object(key)) return hit;
    if (text.size() > m_laid.maxCost()) return nullptr;
    auto* l = new Laid;
    l->layout.setText(text);
    l->layout.setFont(font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    l->layout.setTextOption(option);
    l->layout.setCacheEnabled(true);
    l->layout.beginLayout();
    QTextLine line = l->layout.createLine();
    line.setLineWidth(0x01000000);  // never wraps, as drawText without word wrap
    line.setPosition(QPointF(0, 0));
    l->height = line.ascent() + line.descent();
    l->width = line.naturalTextWidth();
    l->layout.endLayout();
    m_laid.insert(key, l, text.size());
    return l;
}

bool CellTextCache::plain(const QPainter* p, int flags, const QString& text) {
    constexpr int alignment = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
    return !(flags & ~alignment) && !(flags & (Qt::AlignJustify | Qt::AlignAbsolute)) &&
           p->layoutDirection() != Qt::RightToLeft && plainLine(text);
}

void CellTextCache::draw(QPainter* p, const QRect& rect, int flags, const QString& text) {
    // the painter's font is bound to its device already
    const Laid* laid = plain(p, flags, text) ? laidOut(p->font(), p->device(), p->layoutDirection(), text) : nullptr;
    if (!laid) {
        p->drawText(rect, flags, text);  // also a text longer than all the cache holds
        return;
    }
    drawLaid(p, rect, flags, *laid);
}

void CellTextCache::drawElided(QPainter* p, const QFontMetrics& fm, const QFont& font, const QRect& rect, int flags,
                               const QString& text) {
    // In the font it is measured with, the line laid out for drawing also tells whether the text
    // fits: one clearly narrower than the cell needs no eliding and is shaped once, not twice.
    if (font == p->font() && p->device() && fm.fontDpi() == p->device()->logicalDpiY() && plain(p, flags, text))
        if (const Laid* laid = laidOut(p->font(), p->device(), p->layoutDirection(), text); laid && laid->width + 1 < rect.width()) {
            drawLaid(p, rect, flags, *laid);
            return;
        }
    draw(p, rect, flags, elided(fm, font, text, rect.width()));
}

void CellTextCache::drawLaid(QPainter* p, const QRect& rect, int flags, const Laid& t) {
    const QRectF r(rect);
    qreal yoff = 0, xoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - t.height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - t.height) / 2;
    if (flags & Qt::AlignRight)
        xoff = r.width() - t.width;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - t.width) / 2;
    const QRectF bounds(r.x() + xoff, r.y() + yoff, t.width, t.height);
    const bool clip = !r.contains(bounds);
    if (clip) {
        p->save();
        p->setClipRect(r, Qt::IntersectClip);
    }
    const QTextLine line = t.layout.lineAt(0);
    const qreal advance = line.horizontalAdvance();
    xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - advance;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - advance) / 2;
    line.draw(p, QPointF(r.x() + xoff, r.y() + yoff));
    if (clip) p->restore();
}

} // namespace fl
