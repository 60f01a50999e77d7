/*
 * Asks a server-side function to judge an IBAN and reduces its answer to a boolean.
 */
#include "IbanCheck.h"

#include "platform/data/db/Dataset.h"

#include <QSqlQuery>

namespace fl {

bool ibanAccepted(fl::Connection& connection, const QString& iban) {
    QSqlQuery q = fl::runSql(connection, QStringLiteral("SELECT o_verif_iban(:piban) as result"),
                             {{QStringLiteral("piban"), iban.isNull() ? QString(QLatin1String("")) : iban}});
    // No row or a NULL result counts as rejected.
    return q.next() && !q.value(0).isNull() && q.value(0).toBool();
}

} // namespace fl
