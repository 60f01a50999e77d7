#pragma once
// A workbook's read awaited on the program's main thread with its windows live (fl::Wait): a read
// that ends within a glance runs straight through; past the glance the wait window says how many
// rows were read, and its "Anuleaza" stops the read.
#include "platform/data/Wait.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace fl {

class WorkbookWait {
public:
    // Past the glance, the read hands on rows for about this long, then lets the windows paint.
    static constexpr int kSliceMs = 50;

    // The glance counts from here.
    explicit WorkbookWait(const QString& path);

    // A read done here on the main thread (an .xlsx sheet's parse), called after each row handed
    // on: past the glance the windows live between rows, a slice at a time. Throws Abort once the
    // operator cancelled: nothing more is handed on.
    void rowHandedOn();

    // A read whose input comes from elsewhere (the .xls reader's child): `step` hands on what
    // came and returns true once the read is over. Within the glance it may wait for more for at
    // most the milliseconds it is given; past it it is given 0, must not wait, and is run again
    // at each wake(). Its exception ends the read and passes on. "Anuleaza" calls `stop`, which
    // must make the read end soon (the steps after it hand on no rows, see cancelled()); the read
    // then throws Abort: nothing is imported.
    void run(const std::function<bool(int waitMs)>& step, const std::function<void()>& stop);
    // From any thread.
    void wake() { m_wait.wake(); }
    QObject* context() { return m_wait.context(); }
    bool cancelled() const { return m_cancelled; }
    // A row handed on by a step: the count the wait window shows.
    void rowRead() { ++m_rows; }
    // Whether a step handing on a long run of rows ends its slice here (`slice` timing it): within
    // the glance only once the glance is over, past it after kSliceMs, the step being run again
    // once the windows have painted.
    bool sliceEnded(const QElapsedTimer& slice);

private:
    void showCount();

    QString m_name;
    Wait m_wait;
    QElapsedTimer m_slice;
    qint64 m_rows = 0, m_shownRows = 0;
    bool m_waiting = false;  // past the glance, in run()
    bool m_cancelled = false;
};

} // namespace fl
