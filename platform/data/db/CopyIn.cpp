#include "CopyIn.h"

#include "Connection.h"
#include "DbError.h"
#include "RowStream.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>
#include <libpq-fe.h>

namespace fl {

namespace {
QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

[[noreturn]] void throwResult(PGconn* conn, PGresult* r) { throwLibpqError(conn, r, 0); }
} // namespace

CopyIn::CopyIn(Connection& connection, const QString& table, const QStringList& columns)
    : m_columns(int(columns.size())), m_names(columns) {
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

CopyIn::~CopyIn() { abandon(); }

void CopyIn::abandon() {
    if (!std::exchange(m_open, false)) return;
    auto* conn = static_cast<PGconn*>(m_conn);
    PQputCopyEnd(conn, "abandoned");
    while (PGresult* r = PQgetResult(conn)) PQclear(r);
}

void CopyIn::addRow(const QStringList& cells, qint64 row) {
    for (int i = 0; i < m_columns; ++i) {
        if (i) m_buffer += '\t';
        if (i >= cells.size() || cells[i].isNull()) m_buffer += "\\N";
        else appendText(cells[i], i, row > 0 ? row : m_rows + 1);
    }
    m_buffer += '\n';
    ++m_rows;
    if (m_buffer.size() >= (1 << 16)) flush();
}

// The cell as UTF-8 straight into the buffer, then escaped for COPY's text format; cells rarely
// hold any of the escaped bytes, so the second pass mostly only looks.
void CopyIn::appendText(const QString& cell, int column, qint64 row) {
    const qsizetype start = m_buffer.size();
    m_buffer.resize(start + m_utf8.requiredSpace(cell.size()));
    const char* const end = m_utf8.appendToBuffer(m_buffer.data() + start, cell);
    m_buffer.resize(end - m_buffer.constData());
    const auto special = [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; };
    const char* first = std::find_if(m_buffer.constData() + start, end, special);
    if (first == end) return;
    const QByteArray bytes = m_buffer.sliced(first - m_buffer.constData());
    m_buffer.truncate(first - m_buffer.constData());
    for (const char c : bytes) {
        switch (c) {
        case '\\': m_buffer += "\\\\"; break;
        case '\t': m_buffer += "\\t"; break;
        case '\n': m_buffer += "\\n"; break;
        case '\r': m_buffer += "\\r"; break;
        case '\0':  // text cannot hold it: the row is refused whole rather than stored cut
            abandon();
            throw DbError(QCoreApplication::translate("fl::CopyIn", "Randul %1 contine caracterul NUL in coloana %2: nu s-a preluat nimic.")
                              .arg(row)
                              .arg(m_names.value(column)));
        default: m_buffer += c;
        }
    }
}

void CopyIn::flush() {
    if (m_buffer.isEmpty()) return;
    auto* conn = static_cast<PGconn*>(m_conn);
    if (PQputCopyData(conn, m_buffer.constData(), int(m_buffer.size())) != 1) fail(QString::fromUtf8(PQerrorMessage(conn)));
    m_buffer.resize(0);  // keeps the allocation, where clear() would free it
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
