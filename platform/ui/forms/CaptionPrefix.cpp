/*
 * Prefixes window captions with a text through one application-wide event filter that acts each
 * time a window becomes active. The filter is held in a guarded pointer and parented to the
 * application; installing again only changes its text, and uninstalling deletes it, which empties
 * the pointer.
 */
#include "CaptionPrefix.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace fl {

namespace {
class PrefixFilter : public QObject {
public:
    QString text;
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::WindowActivate && obj->isWidgetType()) {
            auto* w = static_cast<QWidget*>(obj);
            if (w->isWindow()) CaptionPrefix::apply(w, text);
        }
        // Returning false lets the activation reach the window as usual.
        return false;
    }
};
QPointer<PrefixFilter>& filter() {
    static QPointer<PrefixFilter> f;
    return f;
}
} // namespace

QString CaptionPrefix::prefixed(const QString& caption, const QString& text) {
    // Activating a window again adds nothing: with text X, "X - Orders" already contains X and is
    // returned unchanged.
    if (caption.contains(text)) return caption;
    return text + QStringLiteral(" - ") + caption;
}

void CaptionPrefix::apply(QWidget* window, const QString& text) {
    if (!window) return;
    const QString caption = window->windowTitle();
    const QString next = prefixed(caption, text);
    if (next != caption) window->setWindowTitle(next);
}

void CaptionPrefix::install(const QString& text) {
    if (!filter()) {
        filter() = new PrefixFilter;
        filter()->setParent(qApp);
        qApp->installEventFilter(filter());
    }
    filter()->text = text;
}

void CaptionPrefix::uninstall() { delete filter().data(); }

bool CaptionPrefix::isInstalled() { return !filter().isNull(); }

} // namespace fl
