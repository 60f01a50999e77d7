#include "RowStream.h"

#include "Connection.h"
#include "DbError.h"
#include "ErrorText.h"
#include "SecretColumns.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <libpq-fe.h>
#include <vector>

namespace fl {

PGconn* libpqHandle(Connection& connection) {
    PGconn* conn = libpqConnection(connection.database().driver());
    if (!conn) throw DbError(QCoreApplication::translate("fl::Dataset", "Conexiunea nu este la un server PostgreSQL."));
    return conn;
}

void finishPipeline(PGconn* conn, int syncs, std::exception_ptr& failure, int timeoutSeconds) {
    auto keep = [&](const PGresult* r) {
        if (!failure) failure = std::make_exception_ptr(statementError(conn, r, timeoutSeconds));
    };
    // a statement's answer ends with a null; two in a row: the connection has nothing more to give
    for (int nulls = 0; syncs > 0 && nulls < 2;) {
        PGresult* r = PQgetResult(conn);
        nulls = r ? 0 : nulls + 1;
        if (!r) continue;
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) --syncs;
        else if (st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE) keep(r);
        PQclear(r);
    }
    if (syncs > 0) keep(nullptr);
    if (!PQexitPipelineMode(conn)) keep(nullptr);
}

void throwLibpqError(PGconn* conn, PGresult* r, int timeoutSeconds) {
    const DbError e = statementError(conn, r, timeoutSeconds);
    if (r) PQclear(r);
    while (PGresult* rest = PQgetResult(conn)) PQclear(rest);
    throw e;
}

RowStream::RowStream(Connection& connection, const QString& sql, const QList<QByteArray>& params,
                     Statements statements, const QString& noRowsMessage)
    : m_timeoutSeconds(connection.params().commandTimeoutSeconds), m_conn(libpqHandle(connection)) {
    drain();  // what a forward-only query of the driver left unread
    const QByteArray text = sql.toUtf8();
    std::vector<const char*> values(std::size_t(params.size()), nullptr);
    for (qsizetype i = 0; i < params.size(); ++i)
        if (!params[i].isNull()) values[std::size_t(i)] = params[i].constData();
    const int n = int(params.size());
    int sent = 0;
    if (!noRowsMessage.isEmpty()) {
        // the unnamed statement, described before it runs
        PGresult* r = PQprepare(m_conn, "", text.constData(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r);
        PQclear(r);
        r = PQdescribePrepared(m_conn, "");
        if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r);
        const int columns = PQnfields(r);
        QList<ColumnOrigin> origins;
        QList<QString> names;
        for (int i = 0; i < columns; ++i) {
            origins.push_back({unsigned(PQftable(r, i)), PQftablecol(r, i)});
            names << QString::fromUtf8(PQfname(r, i));
        }
        PQclear(r);
        if (!columns) throw DbError(noRowsMessage);
        // the check's own query ends the unnamed statement: the statement is sent anew below
        refuseSecretColumns(connection, origins, names);
    }
    if (n == 0 && statements == Statements::SeveralUnbound && noRowsMessage.isEmpty()) {
        sent = PQsendQuery(m_conn, text.constData());
    } else {
        sent = PQsendQueryParams(m_conn, text.constData(), n, nullptr, values.data(), nullptr, nullptr, 0);
    }
    if (!sent || !PQsetSingleRowMode(m_conn)) fail(nullptr);
    m_res = PQgetResult(m_conn);
    if (!m_res) fail(nullptr);
    const ExecStatusType st = PQresultStatus(m_res);
    if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK && st != PGRES_EMPTY_QUERY)
        fail(m_res);
    describe(m_res);
    m_pending = st == PGRES_SINGLE_TUPLE;
    if (!m_pending) {
        // the end of a result without rows is the end of the statement
        keepAffected(m_res);
        PQclear(m_res);
        m_res = nullptr;
        confirmEnd();
    }
}

RowStream::RowStream(PGconn* conn, PGresult* first, int timeoutSeconds)
    : m_timeoutSeconds(timeoutSeconds), m_conn(conn), m_res(first) {
    const ExecStatusType st = PQresultStatus(first);
    if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK && st != PGRES_EMPTY_QUERY)
        fail(first);
    describe(first);
    if (st == PGRES_SINGLE_TUPLE) {
        m_pending = true;
        return;
    }
    m_complete = true;
    m_row = -1;
    keepAffected(first);
    confirmEnd();
}

RowStream::~RowStream() {
    if (m_res) PQclear(m_res);
    // past the end nothing is read: in a pipeline the next statement's answer follows
    if (m_ended) return;
    if (PQtransactionStatus(m_conn) == PQTRANS_ACTIVE) {
        // rows still on their way: stop the statement rather than read them all
        if (PGcancel* c = PQgetCancel(m_conn)) {
            char err[256];
            PQcancel(c, err, int(sizeof err));
            PQfreeCancel(c);
        }
    }
    drain();
}

void RowStream::describe(const PGresult* r) {
    m_columns = PQnfields(r);
    for (int i = 0; i < m_columns; ++i) {
        m_names << QString::fromUtf8(PQfname(r, i));
        m_types << unsigned(PQftype(r, i));
        m_modifiers << PQfmod(r, i);
        m_sizes << PQfsize(r, i);
    }
}

void RowStream::keepAffected(const PGresult* r) { m_affected = QByteArray(PQcmdTuples(const_cast<PGresult*>(r))).toInt(); }

void RowStream::drain() {
    while (PGresult* r = PQgetResult(m_conn)) PQclear(r);
}

void RowStream::fail(PGresult* r) {
    if (r == m_res) m_res = nullptr;
    m_ended = true;
    throwLibpqError(m_conn, r, m_timeoutSeconds);
}

void RowStream::confirmEnd() {
    // only the first result's rows are kept; a later statement's error still counts
    while (PGresult* r = PQgetResult(m_conn)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE) fail(r);
        PQclear(r);
    }
    m_ended = true;
}

bool RowStream::next() {
    if (m_complete) return ++m_row < PQntuples(m_res);
    if (m_pending) {
        m_pending = false;
        return true;
    }
    if (m_res) PQclear(m_res);
    m_res = nullptr;
    if (m_ended) return false;
    m_res = PQgetResult(m_conn);
    if (!m_res) fail(nullptr);  // the connection ended before the server confirmed the end
    const ExecStatusType st = PQresultStatus(m_res);
    if (st == PGRES_SINGLE_TUPLE) return true;
    if (st != PGRES_TUPLES_OK) fail(m_res);
    keepAffected(m_res);
    PQclear(m_res);
    m_res = nullptr;
    confirmEnd();
    return false;
}

QString RowStream::columnName(int column) const { return m_names.at(column); }
unsigned RowStream::columnType(int column) const { return m_types.at(column); }
int RowStream::columnModifier(int column) const { return m_modifiers.at(column); }
int RowStream::columnSize(int column) const { return m_sizes.at(column); }
bool RowStream::isNull(int column) const { return PQgetisnull(m_res, m_row, column); }
const char* RowStream::value(int column) const { return PQgetvalue(m_res, m_row, column); }
int RowStream::length(int column) const { return PQgetlength(m_res, m_row, column); }

void RowStream::row(const char** values, int* lengths) const {
    for (int i = 0; i < m_columns; ++i) {
        // a NULL reads as length 0, so only an empty value needs asking which it is
        const int len = PQgetlength(m_res, m_row, i);
        lengths[i] = len;
        values[i] = len == 0 && PQgetisnull(m_res, m_row, i) ? nullptr : PQgetvalue(m_res, m_row, i);
    }
}

} // namespace fl
