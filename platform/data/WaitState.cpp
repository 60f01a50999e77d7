#include "WaitState.h"

#include "WaitIndicator.h"

#include <stdexcept>

namespace fl {

namespace {
// main thread only, as every wait is
WaitState* s_current = nullptr;
}

WaitState::WaitState() : m_previous(s_current) { s_current = this; }

WaitState::~WaitState() {
    if (s_current == this) s_current = m_previous;
}

WaitState* WaitState::current() { return s_current; }

WaitState& WaitState::require() {
    if (!s_current) throw std::logic_error("no fl::WaitState: the session (or the test) makes one first");
    return *s_current;
}

void WaitState::setIndicator(NetCallIndicator* indicator) {
    m_indicator = indicator;
    if (m_keptIndicator.get() != indicator) m_keptIndicator.reset();
}

void WaitState::keepIndicator(std::unique_ptr<NetCallIndicator> indicator) {
    m_indicator = indicator.get();
    m_keptIndicator = std::move(indicator);
}

} // namespace fl
