#include "app/program/UnwaitedConsole.h"

#include "app/program/ClosedPipes.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvan {

UnwaitedConsole::UnwaitedConsole()
{
    // A console whose reader went takes no words, and ends nothing.
    ignoreClosedPipes();
    struct stat status = {};
    if (::fstat(STDERR_FILENO, &status) != 0)
        return;
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
        // The same pipe or terminal, opened anew: O_NONBLOCK is a flag of the description.
        descriptor_ = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        return;
    }
    // A file never waits for a reader; a socket is written without waiting (write()).
    descriptor_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
}

UnwaitedConsole::~UnwaitedConsole()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void UnwaitedConsole::write(int descriptor, const char* text, std::size_t length)
{
    if (descriptor < 0)
        return;
    const int savedErrno = errno;
    ssize_t written = ::send(descriptor, text, length, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (written < 0 && errno == ENOTSOCK)
        written = ::write(descriptor, text, length);
    errno = savedErrno;
}

} // namespace sorvan
