#pragma once
#include <QLabel>
#include <QString>
#include <QUrl>
#include <functional>

namespace fl {

// A page of the suite's help site: <help site>/help_quv/<page>. The site is the setting
// "links/help_site".
QUrl helpPage(const QString& page);
// The public reference page on ISO 3166-1 country codes, under the setting "links/encyclopedia".
QUrl isoCountryCodesPage();
// The page whose whole address is the setting `settingKey`, or `defaultUrl` without it.
QUrl settingPage(const QString& settingKey, const QString& defaultUrl);

// Opens a web page in the desktop's browser; nothing waits for it.
void openWebPage(const QUrl& url);
// Tests replace the desktop's opener.
void setWebPageOpener(std::function<void(const QUrl&)> opener);

// A label drawn as a link that opens its page when clicked. Its text stays plain, so the caption
// translator handles it like any label.
class WebLinkLabel : public QLabel {
    Q_OBJECT
public:
    WebLinkLabel(const QString& text, std::function<QUrl()> page, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<QUrl()> m_page;
};

} // namespace fl
