#pragma once
#include <QString>
#include <QStringList>

namespace fl {

// SQL kept as the lines it was written in. Joining with blanks would let a "--" comment line
// swallow the clauses after it, so the lines are always joined with line breaks.
QString joinSqlLines(const QStringList& lines);

// The statement with each :name replaced by a positional "?" and the names in order of use.
// Literals, quoted identifiers, dollar quotes, comments and "::" casts are left alone.
struct PositionalSql {
    QString text;
    QStringList names;
};
PositionalSql toPositional(const QString& sql);

// Parameter names in order of first use, each once.
QStringList parameterNames(const QString& sql);

} // namespace fl
