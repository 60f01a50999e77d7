/*
 * Tracks a workbook read awaited on the main thread. Within the glance nothing is shown; after it,
 * rows are handed on in slices of about kSliceMs, between which the wait window paints its row
 * count and may be cancelled. rowHandedOn serves reads parsed here; run drives steps fed from
 * elsewhere, with sliceEnded telling a step when to yield.
 */
#include "WorkbookWait.h"

#include "platform/data/OperatorError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <exception>

namespace fl {

namespace {
QString readingText(const QString& name) { return QCoreApplication::translate("fl::Workbook", "Citire fisier %1").arg(name); }
// The clock is read once in so many rows.
constexpr qint64 kRowsBetweenLooks = 64;
} // namespace

WorkbookWait::WorkbookWait(const QString& path)
    : m_name(QFileInfo(path).fileName()), m_wait(WaitLabel{.host = {}, .text = readingText(m_name)}) {
    m_wait.glanceLeft();
}

void WorkbookWait::showCount() {
    // Rewrites the window's text only when the count moved since it was last shown.
    if (m_rows == m_shownRows) return;
    m_shownRows = m_rows;
    m_wait.setText(QCoreApplication::translate("fl::Workbook", "Citire fisier %1: %2 randuri citite").arg(m_name).arg(m_rows));
}

void WorkbookWait::rowHandedOn() {
    if (++m_rows % kRowsBetweenLooks) return;
    if (m_slice.isValid() && m_slice.elapsed() < kSliceMs) return;
    // Still within the glance: the read goes on with no window shown.
    if (m_wait.glanceLeft() > 0) return;
    showCount();
    // between() lets the windows live; a true return is taken as the operator's cancel, so no
    // further row is handed on.
    if (m_wait.between()) {
        m_cancelled = true;
        throw Abort{};
    }
    // The next slice is timed from after the windows had their turn.
    m_slice.start();
}

bool WorkbookWait::sliceEnded(const QElapsedTimer& slice) {
    // Within the glance a step runs on until the glance is over; past it (m_waiting) the slice
    // ends after kSliceMs and a queued wake() runs the step again once the windows have painted.
    if (!m_waiting) return m_wait.glanceLeft() == 0;
    if (slice.elapsed() <= kSliceMs) return false;
    QMetaObject::invokeMethod(context(), [this] { wake(); }, Qt::QueuedConnection);
    return true;
}

void WorkbookWait::run(const std::function<bool(int waitMs)>& step, const std::function<void()>& stop) {
    // straight through, no event run, while the read ends within the glance
    for (int left = m_wait.glanceLeft(); left > 0; left = m_wait.glanceLeft())
        if (step(left)) return;
    m_waiting = true;
    std::exception_ptr error;
    bool finished = false, stepping = false;
    const auto done = [&] {
        // asked by "Anuleaza" too, which may come while a row is handed on
        if (finished || stepping) return finished;
        stepping = true;
        try {
            finished = step(0);
        } catch (...) {
            // Kept and rethrown only after m_wait.run returns, so the wait closes first.
            error = std::current_exception();
            finished = true;
        }
        stepping = false;
        showCount();
        return finished;
    };
    const bool cancelled = m_wait.run(done, [&] {
        m_cancelled = true;
        stop();
    });
    // A cancel wins over a step's error.
    if (cancelled || m_cancelled) throw Abort{};
    if (error) std::rethrow_exception(error);
}

} // namespace fl
