#pragma once
// The columns that hold passwords. A statement whose result reads one of them straight from its
// table is refused where rows leave the program (exports), whatever the column is called there.
#include <QList>
#include <QPair>
#include <QString>

namespace fl {

class Connection;

// (table, column) pairs, lower case: the one list of them. A grid masks these columns, an export
// refuses them and a save compares their old value only by a salted digest.
const QList<QPair<QString, QString>>& secretColumns();
// Whether `column` of `table` (schema-qualified or not, in any case) is in that list.
bool isSecretColumn(const QString& table, const QString& column);

// A result column's origin as the server describes it: table oid and column number, 0 for none.
struct ColumnOrigin {
    unsigned table = 0;
    int column = 0;
};

// Throws DbError naming the first column that comes from a secret column.
void refuseSecretColumns(Connection& connection, const QList<ColumnOrigin>& origins, const QList<QString>& names);

} // namespace fl
