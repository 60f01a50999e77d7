#include "Wait.h"

#include "WaitIndicator.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace fl {

Wait::Wait(WaitLabel label) : m_label(std::move(label)) {}

void Wait::spin(QEventLoop::ProcessEventsFlags flags) {
    // once the program is told to quit, exec() returns at once for good; the work still needs its
    // events to end
    if (m_loop.exec(flags) < 0) QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
}

bool Wait::run(const std::function<bool()>& done, const std::function<void()>& cancel) {
    if (done()) return false;
    NetCallIndicator* indicator = netCallIndicator();
    if (!indicator || indicator->covered()) {
        const auto flags = indicator ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        while (!done()) spin(flags);
        return false;
    }
    QTimer glance;
    glance.setSingleShot(true);
    QObject::connect(&glance, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    glance.start(kNetIndicatorDelayMs);
    while (glance.isActive() && !done()) spin(QEventLoop::ExcludeUserInputEvents);
    glance.stop();
    if (done()) return false;

    bool cancelled = false;
    struct Shown {
        Wait& wait;
        NetCallIndicator* indicator;
        ~Shown() {
            wait.m_shown = nullptr;
            indicator->end();
        }
    } shown{*this, indicator};
    m_shown = indicator;
    const auto onCancel = [this, &cancelled, &done, &cancel] {
        if (cancelled || done()) return;
        cancelled = true;
        if (cancel) cancel();
        wake();
    };
    if (m_label.host.isEmpty()) indicator->beginWait(m_label.text, onCancel);
    else indicator->begin(m_label.host, onCancel);
    while (!done()) spin(QEventLoop::AllEvents);
    return cancelled;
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
