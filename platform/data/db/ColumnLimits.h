#pragma once
#include "Dataset.h"

class QSqlField;

namespace fl {

// A result column's description with the sizes its type declares (varchar(n), char(n),
// numeric(p,s)), from QtSql's field or from the server's type modifier.
FieldInfo fieldInfoOf(const QSqlField& f);
FieldInfo fieldInfoOf(const QString& name, int typeOid, QMetaType type, int typmod);

// Why the value does not fit the field, in Romanian and naming it; empty when it fits or when
// only the server can tell (a text that is not a number, an unbounded column). Checked before a
// statement is sent, so the operator never meets the server's "value too long" or "overflow".
QString valueRefusal(const FieldInfo& f, const QVariant& v);
// A text holding U+0000: libpq would send it cut at that character, and no text column holds it.
bool holdsNul(const QVariant& v);

} // namespace fl
