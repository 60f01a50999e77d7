#pragma once
#include <functional>

namespace fl {

// Runs `work` in a thread of its own and returns when it has ended; meanwhile this (the GUI)
// thread keeps painting and handling timers and posted calls, but takes no input, so a second
// click cannot start the work twice. `work` catches its own exceptions.
void runWhilePainting(const std::function<void()>& work);

} // namespace fl
