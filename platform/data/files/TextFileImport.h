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

// Replaces the work table `table`(rand text) with the file's lines after its header line and
// returns how many were loaded. A table name that is not a plain lower-case name, or that names one
// of the database's real tables, is refused with an error before anything is dropped.
int importTextFileToWorkTable(Connection& connection, const QString& fileName, const QString& table,
                              const QString& fallbackCodePage);

} // namespace fl
