#include "StatementLog.h"

#include "Superuser.h"

#include "platform/data/db/Dataset.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

namespace fltest {

StatementLog::StatementLog(fl::Connection& connection)
    : m_connection(connection), m_path(qEnvironmentVariable("FL_TEST_PGDIR") + QStringLiteral("/server.log")) {
    const QString why = runAsSuperuser("grant set on parameter log_statement to " + qgetenv("FL_TEST_PGUSER"));
    if (!why.isEmpty()) qFatal("StatementLog: %s", qPrintable(why));
    fl::runSql(m_connection, QStringLiteral("set log_statement = 'all'"), {});
    QSqlQuery q = fl::runSql(m_connection, QStringLiteral("select pg_backend_pid()"), {});
    q.next();
    m_pid = q.value(0).toString();
    mark();
}

StatementLog::~StatementLog() {
    try {
        fl::runSql(m_connection, QStringLiteral("reset log_statement"), {});
    } catch (const fl::DbError&) {
    }
}

void StatementLog::mark() { m_offset = QFileInfo(m_path).size(); }

QStringList StatementLog::sinceMark() const {
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(m_offset)) return {QStringLiteral("cannot read ") + m_path};
    static const QRegularExpression line(QStringLiteral("\\[(\\d+)\\] LOG:  (?:statement|execute [^:]*): (.*)"));
    static const QRegularExpression values(QStringLiteral("\\[(\\d+)\\] DETAIL:  (parameters: .*)"));
    QStringList out;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QString text = QString::fromUtf8(l);
        if (const QRegularExpressionMatch m = line.match(text); m.hasMatch() && m.captured(1) == m_pid) out << m.captured(2);
        else if (const QRegularExpressionMatch v = values.match(text); v.hasMatch() && v.captured(1) == m_pid && !out.isEmpty())
            out.last() += QStringLiteral("\n") + v.captured(2);
    }
    return out;
}

} // namespace fltest
