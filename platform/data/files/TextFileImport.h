#pragma once
// Text files read line by line, and loaded into a work table of the database.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fl {

class Connection;

// A text file's bytes as text: a byte-order mark decides the encoding; without one, valid UTF-8 is
// read as such, anything else in fallbackCodePage (an unknown one is an error).
QString decodeText(const QByteArray& bytes, const QString& fallbackCodePage);
// The lines of a text file's bytes: a byte-order mark decides the encoding; without one, valid
// UTF-8 is read as such, anything else in fallbackCodePage (an unknown one is an error).
QStringList decodeTextLines(const QByteArray& bytes, const QString& fallbackCodePage);
QStringList readTextFileLines(const QString& fileName, const QString& fallbackCodePage);

// The name of a work table a procedure may drop and create: a plain name of letters, digits and _,
// folded to lower case as PostgreSQL folds an unquoted name. A name in use must belong to a table
// with exactly `columns` ("name:type,..." as format_type writes them, in order): anything else is
// one of the database's real tables. Throws InputError before anything is touched.
QString checkedWorkTableName(Connection& connection, const QString& name, const QString& columns);

// Replaces the work table `table`(rand text) with the file's lines after its header line and
// returns how many were loaded. A line holding U+0000 refuses the whole file, naming the line,
// before the table is touched. A table name that is not a plain name (folded to lower case), or that names one
// of the database's real tables, is refused with an error before anything is dropped.
int importTextFileToWorkTable(Connection& connection, const QString& fileName, const QString& table,
                              const QString& fallbackCodePage);

} // namespace fl
