#include "Wait.h"

#include "WaitIndicator.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace fl {

Wait::Wait(WaitLabel label) : m_label(std::move(label)) {}

void Wait::spin(QEventLoop::ProcessEventsFlags flags) {
    // once the program is told to quit, exec() returns at once for good; the work still needs its
    // events to end
    if (m_loop.exec(flags) < 0) QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
}

Wait::~Wait() { hide(); }

int Wait::glanceLeft() {
    if (!m_since.isValid()) m_since.start();
    return int(std::max<qint64>(0, kNetIndicatorDelayMs - m_since.elapsed()));
}

QEventLoop::ProcessEventsFlags Wait::show(const std::function<void()>& onCancel) {
    NetCallIndicator* indicator = netCallIndicator();
    if (!indicator || indicator->covered()) return indicator ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    m_shown = indicator;
    if (m_label.host.isEmpty()) indicator->beginWait(m_label.text, onCancel);
    else indicator->begin(m_label.host, onCancel);
    return QEventLoop::AllEvents;
}

void Wait::hide() {
    if (NetCallIndicator* shown = std::exchange(m_shown, nullptr)) shown->end();
}

bool Wait::run(const std::function<bool()>& done, const std::function<void()>& cancel) {
    if (done()) return false;
    const int glanceMs = glanceLeft();
    NetCallIndicator* indicator = netCallIndicator();
    if (!indicator || indicator->covered()) {
        const auto flags = indicator ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        while (!done()) spin(flags);
        return false;
    }
    if (glanceMs > 0) {
        QTimer glance;
        glance.setSingleShot(true);
        QObject::connect(&glance, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        glance.start(glanceMs);
        while (glance.isActive() && !done()) spin(QEventLoop::ExcludeUserInputEvents);
        glance.stop();
        if (done()) return false;
    }

    bool cancelled = false;
    struct Shown {
        Wait& wait;
        ~Shown() { wait.hide(); }
    } shown{*this};
    const auto onCancel = [this, &cancelled, &done, &cancel] {
        if (cancelled || done()) return;
        cancelled = true;
        if (cancel) cancel();
        wake();
    };
    show(onCancel);
    while (!done()) spin(QEventLoop::AllEvents);
    return cancelled;
}

bool Wait::between() {
    if (!m_showing) {
        if (glanceLeft() > 0) return false;
        m_showing = true;
        m_flags = show([this] { m_cancelled = true; });
    }
    if (!m_cancelled) QCoreApplication::processEvents(m_flags);
    return m_cancelled;
}

void Wait::wake() {
    if (QThread::currentThread() == m_loop.thread()) m_loop.quit();
    else QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
}

void Wait::setText(const QString& text) {
    m_label.text = text;
    if (m_shown) m_shown->setWaitText(text);
}

} // namespace fl
