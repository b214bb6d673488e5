#pragma once

#include <sys/types.h>

namespace sorvan::test {

// A thread that waits in the kernel on a disk that does not answer keeps its process's files
// open after the process has ended, until the disk answers: the connection to the display
// among them, and with it the windows on the screen. A child of the process does the same
// here: it holds a copy of every descriptor but the console's for `seconds`, or until it is
// killed. Its process id; -1 when it could not be made.
pid_t keepFilesPastTheEnd(unsigned seconds);

} // namespace sorvan::test
