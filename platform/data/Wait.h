#pragma once
// The one way the program's main thread waits for work that ends on its own: an outside call's
// answer, a job on another thread, a statement the server runs, a pause, a child process.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <functional>

namespace fl {

class NetCallIndicator;

// What the wait window says: the host whose answer is awaited, or a text of its own.
struct WaitLabel {
    QString host;
    QString text;
};

// The windows keep painting while the work runs. For a glance (kNetIndicatorDelayMs) they take
// no input, so a second click starts nothing; past it the installed indicator shows the wait
// with its "Anuleaza". Under a longer work's window (covered()) the other windows take input at
// once and no window of the wait's own opens; without an indicator no input is taken to the end.
class Wait {
public:
    explicit Wait(WaitLabel label);
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

    // Runs the program's events until `done()`, which is asked again at each wake(). "Anuleaza"
    // calls `cancel` unless the work is done already; the wait then goes on until the work ends,
    // which `cancel` must bring about soon. True when the operator cancelled: whatever failure the
    // work then ends with is his cancel, not a fault to report.
    bool run(const std::function<bool()>& done, const std::function<void()>& cancel = {});
    // Work the main thread does itself, called between two of its shares. Within the glance it
    // does nothing, so that a short work runs straight through; past it the program's events run
    // once and the wait window shows, as in run(). True once the operator cancelled: the work
    // must then end at once.
    bool between();
    // Of the glance, counted from the wait's first run() or between(); 0 once it has passed.
    int glanceLeft();
    ~Wait();
    // Has done() asked again; from any thread.
    void wake();
    // The receiver of the work's signals (their connections end with the wait).
    QObject* context() { return &m_loop; }
    // A text that changes while waiting (how far the work got); on the main thread.
    void setText(const QString& text);

private:
    void spin(QEventLoop::ProcessEventsFlags flags);
    // Past the glance: the installed indicator shows the wait (none under a longer work's
    // window); the events to run while waiting.
    QEventLoop::ProcessEventsFlags show(const std::function<void()>& onCancel);
    void hide();

    WaitLabel m_label;
    QEventLoop m_loop;
    QElapsedTimer m_since;
    NetCallIndicator* m_shown = nullptr;
    bool m_showing = false;  // past the glance, in between()
    bool m_cancelled = false;
    QEventLoop::ProcessEventsFlags m_flags = QEventLoop::ExcludeUserInputEvents;
};

} // namespace fl
