#pragma once

namespace sorvan {

// From now on a write to a pipe whose reader went (a console piped to a program that ended,
// as `sorvan 2>&1 | head` gives it) fails with EPIPE instead of ending the whole process with
// SIGPIPE. Ignored for the whole process, as the signal's disposition is the process's: a mask
// on the log's own threads would leave to the signal the writes of the libraries beneath
// (Qt's and the X library's own words on standard error) and the signal handler's, and a
// send() that asks for no signal is for sockets alone. A handler the process already has for
// it stays. Sorvan starts no other program, which would inherit the ignored signal. Call from
// the process's first thread, before another thread writes.
void ignoreClosedPipes();

} // namespace sorvan
