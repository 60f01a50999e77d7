#pragma once
// The logged-in operator's rights, for the windows that declare the right they need.
#include "OperatorRights.h"
#include "TdmQuv.h"

namespace fl {

inline const OperatorRights& currentRights() { return dmQuv->session().rights; }

// Whether the operator holds a right; no right named is always held.
inline bool holds(Right right) { return !right || currentRights().*right; }

// The right to change a work point (`da_nu_schimbare_pl`), read from the operator's row in the
// data module when it is needed.
inline bool mayChangeWorkPoint() {
    const Dataset& em = dmQuv->dsEmitent;
    return em.isOpen() && em.currentRow() >= 0 && em.hasField(QStringLiteral("da_nu_schimbare_pl")) &&
           em.value(QStringLiteral("da_nu_schimbare_pl")).toBool();
}

} // namespace fl
