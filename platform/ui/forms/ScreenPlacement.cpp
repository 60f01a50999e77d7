#include "ScreenPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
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

// Watches a window while the window manager frames it and places it: some take the first
// position asked for as the contents', and the title bar ends up above the screen. It is put back
// as often as it lands outside during its first two seconds on screen.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("flFrameWatch"));
        window->installEventFilter(this);
        // the frame's size may be learnt without the window moving: looked at now and then too
        auto* tick = new QTimer(this);
        connect(tick, &QTimer::timeout, this, [this] { check(); });
        tick->start(200);
        QTimer::singleShot(2000, this, [this] { end(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) end();
        else if (e->type() == QEvent::Move || e->type() == QEvent::Resize) check();
        return false;
    }

private:
    void check() {
        if (framed(seenFrame(m_window)) && m_window->isVisible() && m_window->screen() &&
            !m_window->screen()->availableGeometry().contains(m_window->frameGeometry()))
            placeFrameOnScreen(m_window);
    }
    void end() {
        m_window->removeEventFilter(this);
        deleteLater();
    }
    QWidget* m_window;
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
    if (!window->findChild<QObject*>(QStringLiteral("flFrameWatch"), Qt::FindDirectChildrenOnly)) new FrameWatch(window);
}

} // namespace fl
