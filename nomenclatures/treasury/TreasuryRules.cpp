#include "TreasuryRules.h"

#include "platform/data/OperatorError.h"
#include "platform/data/db/Dataset.h"

namespace fl::nom {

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
