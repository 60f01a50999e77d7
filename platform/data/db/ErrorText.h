#pragma once
#include "DbError.h"

#include <QString>

class QSqlDatabase;
class QSqlDriver;
class QSqlError;
class QSqlQuery;
struct pg_conn;
struct pg_result;

namespace fl {

// The libpq connection behind QtSql's PostgreSQL driver; null for another driver or none.
pg_conn* libpqConnection(const QSqlDriver* driver);

// The server's message as the operator and the log may read it: without the severity prefix
// and the SQLSTATE suffix the driver adds, without the refused row that PostgreSQL lists
// for a NOT NULL, CHECK or view-check refusal (every column of it, passwords included), and
// without the CONTEXT lines (the functions' call stack, which may quote a statement's values).
QString serverErrorText(const QString& databaseText, const QString& sqlState);
QString serverErrorText(const QSqlError& e);

// The error to throw for a failed statement. The common refusals (keys, not-null, check,
// exclusion, a text too long, a value that is no number or date, a number out of range, a missing
// grant, locks, concurrent changes, a deadlock) and a lost connection read as Romanian sentences,
// naming the table, the key's columns and values where the server tells them, with the server's
// own text after "Detaliu tehnic:" (never the refused row, nor a value a data error quotes). A
// statement the server stopped is the connection's time limit (`timeoutSeconds`) when the program
// set one: a cancel the program asked for is told where it asked. Any other failure keeps the
// server's text. From the server's answer (`result`, or the one the query's driver keeps) the
// fields name the table and columns; from a bare QSqlError, its text.
DbError statementError(const QSqlError& e, int timeoutSeconds);
DbError statementError(const QSqlQuery& q, int timeoutSeconds);
DbError statementError(const QSqlDatabase& db, int timeoutSeconds);  // its last error (begin, commit)
DbError statementError(pg_conn* conn, const pg_result* result, int timeoutSeconds);

// What the operator reads when the server ended the program's session (restarted, stopped, an
// administrator's command) or the network dropped it.
QString lostConnectionText(const QString& host, const QString& port, const QString& technical);
// The SQLSTATE the program gives a lost connection (connection_failure).
inline constexpr char kConnectionLostState[] = "08006";

} // namespace fl
