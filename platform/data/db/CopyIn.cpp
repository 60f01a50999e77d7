#include "CopyIn.h"

#include "Connection.h"
#include "DbError.h"
#include "RowStream.h"

#include <libpq-fe.h>

namespace fl {

namespace {
QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

[[noreturn]] void throwResult(PGconn* conn, PGresult* r) { throwLibpqError(conn, r, "Unable to copy", 0); }
} // namespace

CopyIn::CopyIn(Connection& connection, const QString& table, const QStringList& columns)
    : m_columns(int(columns.size())) {
    PGconn* conn = libpqHandle(connection);
    m_conn = conn;
    while (PGresult* r = PQgetResult(conn)) PQclear(r);  // what a forward-only query left unread
    QStringList cols;
    for (const QString& c : columns) cols << quoted(c);
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, cols.join(QStringLiteral(", "))).toUtf8();
    PGresult* r = PQexec(conn, sql.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN) throwResult(conn, r);
    PQclear(r);
    m_open = true;
    m_buffer.reserve(1 << 17);
}

CopyIn::~CopyIn() {
    if (!m_open) return;
    auto* conn = static_cast<PGconn*>(m_conn);
    PQputCopyEnd(conn, "abandoned");
    while (PGresult* r = PQgetResult(conn)) PQclear(r);
}

void CopyIn::addRow(const QStringList& cells) {
    for (int i = 0; i < m_columns; ++i) {
        if (i) m_buffer += '\t';
        const QString cell = i < cells.size() ? cells[i] : QString();
        if (cell.isNull()) {
            m_buffer += "\\N";
            continue;
        }
        const QByteArray bytes = cell.toUtf8();
        for (const char c : bytes) {
            switch (c) {
            case '\\': m_buffer += "\\\\"; break;
            case '\t': m_buffer += "\\t"; break;
            case '\n': m_buffer += "\\n"; break;
            case '\r': m_buffer += "\\r"; break;
            case '\0': break;  // text cannot hold it
            default: m_buffer += c;
            }
        }
    }
    m_buffer += '\n';
    ++m_rows;
    if (m_buffer.size() >= (1 << 16)) flush();
}

void CopyIn::flush() {
    if (m_buffer.isEmpty()) return;
    auto* conn = static_cast<PGconn*>(m_conn);
    if (PQputCopyData(conn, m_buffer.constData(), int(m_buffer.size())) != 1) fail(QString::fromUtf8(PQerrorMessage(conn)));
    m_buffer.clear();
}

void CopyIn::fail(const QString& text) {
    auto* conn = static_cast<PGconn*>(m_conn);
    m_open = false;
    PQputCopyEnd(conn, "abandoned");
    PGresult* r = PQgetResult(conn);
    if (r && PQresultStatus(r) == PGRES_FATAL_ERROR) throwResult(conn, r);
    if (r) PQclear(r);
    while (PGresult* rest = PQgetResult(conn)) PQclear(rest);
    throw DbError(text);
}

qint64 CopyIn::finish() {
    auto* conn = static_cast<PGconn*>(m_conn);
    flush();
    m_open = false;
    if (PQputCopyEnd(conn, nullptr) != 1) throw DbError(QString::fromUtf8(PQerrorMessage(conn)));
    PGresult* r = PQgetResult(conn);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) throwResult(conn, r);
    const qint64 loaded = QByteArray(PQcmdTuples(r)).toLongLong();
    PQclear(r);
    while (PGresult* rest = PQgetResult(conn)) PQclear(rest);
    return loaded;
}

} // namespace fl
