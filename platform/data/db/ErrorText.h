#pragma once
#include "DbError.h"

#include <QString>

class QSqlError;

namespace fl {

// The server's message as the operator and the log may read it: without the severity prefix
// and the SQLSTATE suffix the driver adds, and without the refused row that PostgreSQL lists
// for a NOT NULL, CHECK or view-check refusal (every column of it, passwords included).
QString serverErrorText(const QString& databaseText, const QString& sqlState);
QString serverErrorText(const QSqlError& e);

// The error to throw for a failed statement; a statement the server stopped at the connection's
// time limit says so in Romanian.
DbError statementError(const QSqlError& e, int timeoutSeconds);

} // namespace fl
