#include "StatementLog.h"

#include "platform/data/db/Dataset.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>
#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

namespace fltest {

namespace {

// As pgcluster.sh makes it: the cluster's superuser is postgres under root, else the user.
QByteArray superuser() {
    if (getuid() == 0) return "postgres";
    const passwd* pw = getpwuid(getuid());
    return pw ? QByteArray(pw->pw_name) : QByteArray();
}

} // namespace

StatementLog::StatementLog(fl::Connection& connection)
    : m_connection(connection), m_path(qEnvironmentVariable("FL_TEST_PGDIR") + QStringLiteral("/server.log")) {
    const QByteArray conninfo = "host=" + qgetenv("FL_TEST_PGDIR") + " port=" + qgetenv("FL_TEST_PGPORT") +
                                " dbname=postgres user=" + superuser();
    PGconn* su = PQconnectdb(conninfo.constData());
    PGresult* r = PQexec(su, ("grant set on parameter log_statement to " + qgetenv("FL_TEST_PGUSER")).constData());
    const bool granted = PQresultStatus(r) == PGRES_COMMAND_OK;
    const QString why = QString::fromUtf8(PQerrorMessage(su));
    PQclear(r);
    PQfinish(su);
    if (!granted) qFatal("StatementLog: %s", qPrintable(why));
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
    QStringList out;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(l));
        if (m.hasMatch() && m.captured(1) == m_pid) out << m.captured(2);
    }
    return out;
}

} // namespace fltest
