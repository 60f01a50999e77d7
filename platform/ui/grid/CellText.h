#pragma once

#include <QCache>
#include <QFont>
#include <QString>

class QFontMetrics;
class QPaintDevice;
class QPainter;
class QRect;
class QTextLayout;

namespace fl {

// A grid cell's text as QPainter::drawText(rect, alignment, text) draws it, with the text's
// shaping kept between paints: shaping is most of what a cell costs, and a grid paints the same
// texts again on every selection move, scroll back or search that finds the same rows. Texts that
// drawText treats specially (line breaks, tabs, length variants, spaces at either end) and flags
// other than the alignment go to drawText itself.
class CellTextCache {
public:
    // characters: how much text each of the two caches keeps, about a full screen of cells
    explicit CellTextCache(int characters = 40000);
    ~CellTextCache();
    CellTextCache(const CellTextCache&) = delete;
    CellTextCache& operator=(const CellTextCache&) = delete;

    // fm.elidedText(text, Qt::ElideRight, width), remembered
    QString elided(const QFontMetrics& fm, const QFont& font, const QString& text, int width);
    // p->drawText(rect, flags, text) in the painter's font
    void draw(QPainter* p, const QRect& rect, int flags, const QString& text);
    // draw() of elided(fm, font, text, rect.width())
    void drawElided(QPainter* p, const QFontMetrics& fm, const QFont& font, const QRect& rect, int flags, const QString& text);

private:
    struct Laid;
    // QFont::key() spells the whole description out: kept for the last font asked
    struct FontKey {
        QFont font;
        int dpi = -1;
        QString key;
        const QString& of(const QFont& f, int deviceDpi);
    };
    static bool plain(const QPainter* p, int flags, const QString& text);
    void drawLaid(QPainter* p, const QRect& rect, int flags, const Laid& t);
    const Laid* laidOut(const QFont& font, const QPaintDevice* device, Qt::LayoutDirection direction, const QString& text);

    FontKey m_elideFont, m_drawFont;
    QCache<QString, QString> m_elided;
    QCache<QString, Laid> m_laid;
};

} // namespace fl
