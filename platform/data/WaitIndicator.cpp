#include "WaitIndicator.h"

#include "WaitState.h"

namespace fl {

void setNetCallIndicator(NetCallIndicator* indicator) { WaitState::require().setIndicator(indicator); }

NetCallIndicator* netCallIndicator() {
    const WaitState* state = WaitState::current();
    return state ? state->indicator() : nullptr;
}

} // namespace fl
