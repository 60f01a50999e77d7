#pragma once
// The statements one connection sends, read back from the test cluster's own log: the cluster's
// superuser lets the program's role log its statements, and the connection turns that on for
// itself alone.
#include "platform/data/db/Connection.h"

#include <QString>
#include <QStringList>

namespace fltest {

class StatementLog {
public:
    explicit StatementLog(fl::Connection& connection);
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // Forgets what was sent so far.
    void mark();
    // The statements sent since the mark, each as the log gives it (its first line), followed by
    // the line of its parameters' values when it had any.
    QStringList sinceMark() const;

private:
    fl::Connection& m_connection;
    QString m_pid;
    QString m_path;
    qint64 m_offset = 0;
};

} // namespace fltest
