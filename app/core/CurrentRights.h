#pragma once
// The logged-in operator's rights as one value, for the windows that declare the right they need.
#include "OperatorRights.h"
#include "Session.h"

namespace fl {

inline OperatorRights currentRights() {
    return {.addPartner = vDaNuAdaugarePartener,
            .addArticle = vDaNuAdaugareArticol,
            .pricePolicy = vDaNuAccesLaPoliticaPret,
            .creditLimit = vDaNuAccesLimitaCreditare,
            .changeListingDate = vDaNuModifDataListare};
}

// Whether the operator holds a right; no right named is always held.
inline bool holds(Right right) { return !right || currentRights().*right; }

} // namespace fl
