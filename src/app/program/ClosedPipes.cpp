/*
 * Switches SIGPIPE from its default action to ignored, and leaves a disposition already set
 * otherwise as it was.
 */
#include "app/program/ClosedPipes.h"

#include <csignal>

namespace sorvan {

void ignoreClosedPipes()
{
    struct sigaction current = {};
    if (::sigaction(SIGPIPE, nullptr, &current) != 0)
        return;
    // With SA_SIGINFO set the handler is in sa_sigaction, so sa_handler is read only without it.
    const bool byDefault = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
    if (!byDefault)
        return;
    struct sigaction ignored = {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    ::sigaction(SIGPIPE, &ignored, nullptr);
}

} // namespace sorvan
