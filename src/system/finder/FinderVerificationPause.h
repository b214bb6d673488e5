#pragma once

#include "foundation/Clock.h"
#include "foundation/Task.h"

#include <chrono>

namespace sorvan {

// One pause between the reads that verify an action on a file-manager window. Cancelling the
// task ends the pause early without an error: the verification still makes its remaining
// reads, so an action already sent is never left unchecked. Other errors of the clock pass.
Task<void> verificationPause(Clock& clock, std::chrono::nanoseconds duration);

} // namespace sorvan
