#pragma once
// Every message Qt logs while the handler is installed, for the tests that look for a secret in them.
#include <QStringList>
#include <QtGlobal>

namespace fltest {

inline QStringList& loggedMessages() {
    static QStringList l;
    return l;
}
inline void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& text) { loggedMessages() << text; }

} // namespace fltest
