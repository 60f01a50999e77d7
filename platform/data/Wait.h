#pragma once
// The one way the program's main thread waits for work that ends on its own: an outside call's
// answer, a job on another thread, a statement the server runs, a pause, a child process.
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
    // Has done() asked again; from any thread.
    void wake();
    // The receiver of the work's signals (their connections end with the wait).
    QObject* context() { return &m_loop; }
    // A text that changes while waiting (how far the work got); on the main thread.
    void setText(const QString& text);

private:
    void spin(QEventLoop::ProcessEventsFlags flags);

    WaitLabel m_label;
    QEventLoop m_loop;
    NetCallIndicator* m_shown = nullptr;
};

} // namespace fl
