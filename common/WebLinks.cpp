#include "WebLinks.h"

#include "session/Settings.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace fl {

namespace {
std::function<void(const QUrl&)>& opener() {
    static std::function<void(const QUrl&)> o;
    return o;
}

QUrl under(const QString& settingKey, const QString& defaultBase, const QString& path) {
    QString base = Settings::text(settingKey, defaultBase).trimmed();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return QUrl(base).resolved(QUrl(path));
}
} // namespace

QUrl helpPage(const QString& page) {
    return under(QStringLiteral("links/help_site"), QStringLiteral("https://www.fundarelista.ro/"),
                 QStringLiteral("help_quv/") + page);
}

QUrl isoCountryCodesPage() {
    return under(QStringLiteral("links/encyclopedia"), QStringLiteral("https://en.wikipedia.org/"),
                 QStringLiteral("wiki/ISO_3166-1"));
}

QUrl settingPage(const QString& settingKey, const QString& defaultUrl) {
    return QUrl(Settings::text(settingKey, defaultUrl).trimmed());
}

void openWebPage(const QUrl& url) {
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
}

void setWebPageOpener(std::function<void(const QUrl&)> o) { opener() = std::move(o); }

WebLinkLabel::WebLinkLabel(const QString& text, std::function<QUrl()> page, QWidget* parent)
    : QLabel(text, parent), m_page(std::move(page)) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 238));
    setPalette(p);
}

void WebLinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openWebPage(m_page());
    QLabel::mouseReleaseEvent(e);
}

} // namespace fl
