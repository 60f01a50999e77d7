#pragma once
// A workbook's read awaited on the program's main thread with its windows live (fl::Wait): past a
// glance the wait window says how many rows were read, and its "Anuleaza" stops the read.
#include "platform/data/Wait.h"

#include <QString>
#include <functional>

namespace fl {

class WorkbookWait {
public:
    // A step hands on rows for about this long, then lets the windows paint (again()).
    static constexpr int kSliceMs = 50;

    explicit WorkbookWait(const QString& path);

    // Runs `step` at once and again at each wake() until it returns true. Its exception ends the
    // wait and passes on. "Anuleaza" calls `stop`, which must make the read end soon (the steps
    // after it hand on no rows, see cancelled()); the wait then throws Abort: nothing is imported.
    void run(const std::function<bool()>& step, const std::function<void()>& stop);
    // From any thread.
    void wake() { m_wait.wake(); }
    // Has the step asked again once the program's events ran (a step that did a share of its work).
    void again();
    QObject* context() { return m_wait.context(); }
    bool cancelled() const { return m_cancelled; }
    // A row handed on: the count the wait window shows.
    void rowRead() { ++m_rows; }

private:
    QString m_name;
    Wait m_wait;
    qint64 m_rows = 0, m_shownRows = 0;
    bool m_cancelled = false;
};

} // namespace fl
