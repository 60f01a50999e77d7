#include "ServerCursor.h"

#include "Connection.h"
#include "DbError.h"
#include "RowStream.h"

#include <libpq-fe.h>

namespace fl {

namespace {
PGresult* res(void* r) { return static_cast<PGresult*>(r); }
}

ServerCursor::ServerCursor(Connection& connection, const QString& sql, int blockRows)
    : m_fetch(QByteArrayLiteral("fetch forward ") + QByteArray::number(qMax(1, blockRows)) + QByteArrayLiteral(" from fl_cursor")),
      m_timeoutSeconds(connection.params().commandTimeoutSeconds) {
    PGconn* conn = libpqHandle(connection);
    m_conn = conn;
    while (PGresult* r = PQgetResult(conn)) PQclear(r);
    for (const QByteArray& step : {QByteArrayLiteral("begin read only"), QByteArrayLiteral("set local datestyle to iso, dmy"),
                                   QByteArrayLiteral("declare fl_cursor no scroll cursor for ") + sql.toUtf8()}) {
        PGresult* r = PQexec(conn, step.constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r);
        PQclear(r);
        m_open = true;
    }
}

ServerCursor::~ServerCursor() {
    if (m_res) PQclear(res(m_res));
    if (m_open) PQclear(PQexec(static_cast<PGconn*>(m_conn), "rollback"));
}

void ServerCursor::fail(void* result) {
    PGconn* conn = static_cast<PGconn*>(m_conn);
    PGresult* r = res(result);
    if (result == m_res) m_res = nullptr;
    if (m_open) {
        PQclear(PQexec(conn, "rollback"));  // the failed result keeps its own message
        m_open = false;
    }
    throwLibpqError(conn, r, m_timeoutSeconds);
}

bool ServerCursor::fetch() {
    if (m_res) PQclear(res(m_res));
    m_res = PQexec(static_cast<PGconn*>(m_conn), m_fetch.constData());
    if (PQresultStatus(res(m_res)) != PGRES_TUPLES_OK) fail(m_res);
    return PQntuples(res(m_res)) > 0;
}

int ServerCursor::fieldCount() const { return m_res ? PQnfields(res(m_res)) : 0; }
QString ServerCursor::fieldName(int column) const { return QString::fromUtf8(PQfname(res(m_res), column)); }
int ServerCursor::fieldType(int column) const { return int(PQftype(res(m_res), column)); }
int ServerCursor::rowCount() const { return m_res ? PQntuples(res(m_res)) : 0; }

const char* ServerCursor::value(int row, int column) const {
    return PQgetisnull(res(m_res), row, column) ? nullptr : PQgetvalue(res(m_res), row, column);
}

int ServerCursor::length(int row, int column) const { return PQgetlength(res(m_res), row, column); }

} // namespace fl
