#pragma once
// The columns that hold passwords. A statement whose result reads one of them straight from its
// table is refused where rows leave the program (exports), whatever the column is called there.
#include <QList>
#include <QPair>
#include <QString>

namespace fl {

class Connection;

// (table, column) pairs, lower case.
const QList<QPair<QString, QString>>& secretColumns();

// A result column's origin as the server describes it: table oid and column number, 0 for none.
struct ColumnOrigin {
    unsigned table = 0;
    int column = 0;
};

// Throws DbError naming the first column that comes from a secret column.
void refuseSecretColumns(Connection& connection, const QList<ColumnOrigin>& origins, const QList<QString>& names);

} // namespace fl
