#pragma once

namespace sorvan::views {

// Takes every window of the program off the screen and ends its connection to the display
// server at once, without Qt's teardown: for a process about to end without it. A process
// ends only once all its threads have, and one that waits in the kernel on a disk that does
// not answer keeps the connection open, and the windows on the screen, frozen, until then.
// Without a display server (offscreen), nothing to do.
void takeWindowsOffTheDisplay();

// The socket of the connection to the display server, for what must end it where Qt cannot
// run (a signal's handler); -1 without one.
int displayConnectionSocket();

} // namespace sorvan::views
