#include "ScreenPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace fl {

namespace {
QMargins seenFrame(const QWidget* w) {
    if (!w->testAttribute(Qt::WA_WState_Created)) return {};
    const QRect inner = w->geometry(), outer = w->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

bool framed(const QMargins& m) { return m.top() > 0; }

// Checks a window once more when the window manager has framed it: some take the first position
// asked for as the contents', and the title bar ends up above the screen.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window) : QObject(window) {
        setObjectName(QStringLiteral("flFrameWatch"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Hide) {
            deleteLater();
        } else if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && framed(seenFrame(w))) {
            deleteLater();
            w->removeEventFilter(this);
            if (w->screen() && !w->screen()->availableGeometry().contains(w->frameGeometry())) placeFrameOnScreen(w);
        }
        return false;
    }
};
} // namespace

QMargins windowFrameMargins(const QWidget* window) {
    if (const QMargins own = seenFrame(window); framed(own)) return own;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && !(other->windowFlags() & Qt::FramelessWindowHint))
            if (const QMargins m = seenFrame(other); framed(m)) return m;
    return {4, 30, 4, 4};
}

void placeFrameOnScreen(QWidget* window, std::optional<QPoint> frameTopLeft) {
    QWindow* handle = window->windowHandle();
    const QScreen* s = window->screen();
    if (!handle || !s) return;
    const QRect free = s->availableGeometry();
    const QSize outer = window->size().grownBy(windowFrameMargins(window));
    // before the window manager framed it, Qt's position is the one meant for the frame
    QPoint p = frameTopLeft.value_or(window->pos());
    p.setX(std::clamp(p.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())));
    p.setY(std::clamp(p.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
    handle->setFramePosition(p);
    if (!framed(seenFrame(window)) && !window->findChild<QObject*>(QStringLiteral("flFrameWatch"), Qt::FindDirectChildrenOnly))
        new FrameWatch(window);
}

} // namespace fl
