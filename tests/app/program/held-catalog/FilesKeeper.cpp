#include "FilesKeeper.h"

#include <csignal>

#include <unistd.h>

namespace sorvan::test {

pid_t keepFilesPastTheEnd(unsigned seconds)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // A copy of a process with threads: only async-signal-safe calls from here on. The test
    // reads the program's console to its end, which this copy must not hold open.
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    // The thread it was copied from may have blocked every signal; its end comes by the alarm.
    ::signal(SIGALRM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::alarm(seconds);
    for (;;)
        ::pause();
}

} // namespace sorvan::test
