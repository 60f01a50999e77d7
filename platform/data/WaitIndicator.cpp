#include "WaitIndicator.h"

namespace fl {

namespace {
NetCallIndicator* s_indicator = nullptr;
}

void setNetCallIndicator(NetCallIndicator* indicator) { s_indicator = indicator; }
NetCallIndicator* netCallIndicator() { return s_indicator; }

} // namespace fl
