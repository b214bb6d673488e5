#pragma once

#include "system/finder/NSErrorSnapshot.h"

#include <exception>

namespace sorvan {

// The snapshot of whatever was caught: one of Sorvan's errors as itself; any other exception
// as an error of the domain "Sorvan.UnexpectedError", code 1, whose description names the
// exception's type and what it says, so that it still reads as one line among error snapshots.
NSErrorSnapshot caughtErrorSnapshot(const std::exception_ptr& error);

} // namespace sorvan
