#pragma once
// The logged-in operator's rights, for the windows that declare the right they need.
#include "OperatorRights.h"
#include "TdmQuv.h"

namespace fl {

inline const OperatorRights& currentRights() { return dmQuv->session().rights; }

// Whether the operator holds a right; no right named is always held.
inline bool holds(Right right) { return !right || currentRights().*right; }

} // namespace fl
