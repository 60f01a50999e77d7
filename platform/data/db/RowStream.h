#pragma once
// A query's rows read through libpq in the caller's connection session, one row at a time: no
// QVariant per value and no whole result held. A forward-only QSqlQuery is no substitute: the
// driver ends it silently when another statement runs on the connection.
#include "DbError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>

struct pg_conn;
struct pg_result;

namespace fl {

class Connection;

// The connection's libpq handle (QtSql's PostgreSQL driver); throws DbError for another driver.
pg_conn* libpqHandle(Connection& connection);
// Throws the error the driver would make of a failed statement (its message, SQLSTATE and the
// time-limit text); clears `result` and reads what the connection still has to give.
[[noreturn]] void throwLibpqError(pg_conn* conn, pg_result* result, int timeoutSeconds);
// Reads what a pipeline still has to answer, up to its `syncs`-th sync, and leaves pipeline mode;
// the first failure met is kept in `failure` unless one is there already.
void finishPipeline(pg_conn* conn, int syncs, std::exception_ptr& failure, int timeoutSeconds);

class RowStream {
public:
    enum class Statements {
        One,             // the extended protocol: exactly one statement, parameters or not
        SeveralUnbound,  // without parameters the simple protocol, the first result's rows kept
    };
    // Sends `sql` with libpq's "$1" markers and the parameters' text (a null QByteArray is NULL).
    // With `noRowsMessage` (exports) the statement is described first and refused before it runs
    // when it returns no rows (an update sent where a query was expected), with that text, or when
    // it reads a password column (secretColumns()). Throws DbError.
    RowStream(Connection& connection, const QString& sql, const QList<QByteArray>& params = {},
              Statements statements = Statements::One, const QString& noRowsMessage = {});
    // The rows of a statement sent beforehand (pipelined), from its first result on, which it
    // takes over: libpq hands them one at a time or whole. The statement's end is read, nothing
    // after it.
    RowStream(pg_conn* conn, pg_result* first, int timeoutSeconds);
    // An unfinished statement is cancelled on the server and its rest drained, so the connection
    // is usable at once and no remaining row travels.
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    int columnCount() const { return m_columns; }
    QString columnName(int column) const;
    unsigned columnType(int column) const;  // the server's type oid
    int columnModifier(int column) const;   // the declared type's modifier, -1 when none
    int columnSize(int column) const;       // the type's internal size, -1 when variable

    // Moves to the next row; false only once the server has confirmed the end of the result.
    // A statement that fails part way throws, rows already read notwithstanding.
    bool next();
    bool isNull(int column) const;
    const char* value(int column) const;  // the server's text form, UTF-8; "" for NULL
    int length(int column) const;
    // The rows the statement changed or returned (its command status), known once next() has
    // returned false; 0 for a statement that reports none.
    int rowsAffected() const { return m_affected; }
    // The whole row at once: each column's text and length, a null pointer for NULL.
    void row(const char** values, int* lengths) const;

private:
    [[noreturn]] void fail(pg_result* r);
    void describe(const pg_result* r);
    void keepAffected(const pg_result* r);
    void confirmEnd();
    void drain();

    int m_timeoutSeconds = 0;
    pg_conn* m_conn = nullptr;
    pg_result* m_res = nullptr;
    int m_columns = 0;
    QList<QString> m_names;
    QList<unsigned> m_types;
    QList<int> m_modifiers, m_sizes;
    bool m_pending = false;  // m_res holds a row not handed out yet
    bool m_ended = false;    // the server confirmed the end
    // A whole result: its rows are handed out by index; no connection is read.
    bool m_complete = false;
    int m_row = 0;  // the row handed out (always 0 in single-row mode)
    int m_affected = 0;
};

} // namespace fl
