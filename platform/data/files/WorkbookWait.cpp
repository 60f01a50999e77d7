#include "WorkbookWait.h"

#include "platform/data/OperatorError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <exception>

namespace fl {

namespace {
QString readingText(const QString& name) { return QCoreApplication::translate("fl::Workbook", "Citire fisier %1").arg(name); }
} // namespace

WorkbookWait::WorkbookWait(const QString& path)
    : m_name(QFileInfo(path).fileName()), m_wait(WaitLabel{.host = {}, .text = readingText(m_name)}) {}

void WorkbookWait::run(const std::function<bool()>& step, const std::function<void()>& stop) {
    std::exception_ptr error;
    bool finished = false, stepping = false;
    const auto done = [&] {
        // asked by "Anuleaza" too, which may come while a row is handed on
        if (finished || stepping) return finished;
        stepping = true;
        try {
            finished = step();
        } catch (...) {
            error = std::current_exception();
            finished = true;
        }
        stepping = false;
        if (m_rows != m_shownRows) {
            m_shownRows = m_rows;
            m_wait.setText(QCoreApplication::translate("fl::Workbook", "Citire fisier %1: %2 randuri citite").arg(m_name).arg(m_rows));
        }
        return finished;
    };
    const bool cancelled = m_wait.run(done, [&] {
        m_cancelled = true;
        stop();
    });
    if (cancelled || m_cancelled) throw Abort{};
    if (error) std::rethrow_exception(error);
}

void WorkbookWait::again() {
    QMetaObject::invokeMethod(context(), [this] { wake(); }, Qt::QueuedConnection);
}

} // namespace fl
