#include "TreasuryRules.h"

#include "platform/data/OperatorError.h"
#include "platform/data/db/Dataset.h"

#include <QSqlQuery>

namespace fl::nom {

bool ibanAccepted(fl::Connection& connection, const QString& iban) {
    QSqlQuery q = fl::runSql(connection, QStringLiteral("SELECT o_verif_iban(:piban) as result"),
                             {{QStringLiteral("piban"), iban.isNull() ? QString(QLatin1String("")) : iban}});
    return q.next() && !q.value(0).isNull() && q.value(0).toBool();
}

void checkWorkPointKept(const fl::Dataset& ds, bool mayChange, const QVariant& newRowDefault) {
    if (mayChange || !ds.isEditing()) return;
    const QString field = QStringLiteral("eu_punct_lucru");
    const QVariant now = ds.value(field);
    const QVariant kept = ds.state() == fl::Dataset::State::Insert ? newRowDefault : ds.originalValue(field);
    // an empty text and no value are the same work point: none
    if (now.toString() == kept.toString()) return;
    throw fl::InputError(kFaraDreptPunctLucru);
}

} // namespace fl::nom
