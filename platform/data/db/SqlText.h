#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace fl {

// SQL kept as the lines it was written in. Joining with blanks would let a "--" comment line
// swallow the clauses after it, so the lines are always joined with line breaks.
QString joinSqlLines(const QStringList& lines);

// The statement with each :name replaced by a positional "?" and the names in order of use.
// Literals, quoted identifiers, dollar quotes, comments and "::" casts are left alone.
// With `numbered` the markers are libpq's "$1", "$2", ... instead.
struct PositionalSql {
    QString text;
    QStringList names;
};
PositionalSql toPositional(const QString& sql, bool numbered = false);

// Parameter names in order of first use, each once.
QStringList parameterNames(const QString& sql);

// A text as an SQL literal by PostgreSQL's quote_literal rule: quotes doubled, and a text holding
// a backslash written E'...' with its backslashes doubled, so that it reads the same whatever
// standard_conforming_strings says. A null QString is NULL.
QString sqlLiteral(const QString& value);
// The keys as the text of a PostgreSQL array, {"a","b"}, each element quoted: for a bound value.
QString pgTextArray(const QStringList& keys);
// Appends one element to the text of a PostgreSQL array being built from UTF-8 values:
// double-quoted, `"` and `\` escaped (the commas and braces are the caller's).
void appendArrayElement(QByteArray& array, QByteArrayView utf8);
// The keys as one literal of a text array, '{"a","b"}'::text[]: a list of any length is one
// value to the planner and the server, where an IN list costs a node per key.
QString sqlTextArray(const QStringList& keys);

} // namespace fl
