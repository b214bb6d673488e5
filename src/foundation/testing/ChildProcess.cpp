/*
 * Starts a child program with its standard error, and optionally one more descriptor, on pipes,
 * then collects the output and the exit status. The constructor sets up pipes, arguments and
 * environment before spawning; afterwards readSome() moves pipe data into strings and running()
 * reaps the child without blocking. A descriptor of -1 means closed, and exited_ records that the
 * process id has been reaped, so it must not be waited for or signalled again. The two are
 * independent: output can remain after the exit, and a child can outlive its pipes.
 */
#include "foundation/testing/ChildProcess.h"

#include "foundation/testing/TestDeadline.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace sorvan::testing {

namespace {

void closeDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// Keyed by name, so a change replaces the inherited entry: "LANG=C" takes the place of
// "LANG=en_US.UTF-8". Of several changes to one name the last wins. An entry without '=' is its
// own key, since find() gives npos and substr() then takes the whole text.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes)
{
    std::map<std::string, std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        entries[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& change : changes)
        entries[change.substr(0, change.find('='))] = change;
    std::vector<std::string> merged;
    for (const auto& [name, entry] : entries)
        merged.push_back(entry);
    return merged;
}

// Reads what is there without blocking; false at the end of the pipe.
bool drain(int descriptor, std::string& into)
{
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (count == 0)
            return false;
        // Nothing to read just now, or an interrupted read, leaves the pipe open for a later call;
        // other errors count as its end.
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

// Makes the pipe as small as it can be, and fills it.
bool fill(const int (&ends)[2])
{
    // The kernel rounds the size up to its minimum, one page.
    if (::fcntl(ends[0], F_SETPIPE_SZ, 1) < 0)
        return false;
    // A description of the write end of its own: not waiting is not the child's.
    const int filler = ::open(("/proc/self/fd/" + std::to_string(ends[1])).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (filler < 0)
        return false;
    const char line[] = "filler\n";
    // Each write is 7 bytes, without the terminating null. Pipe writes this short are all or
    // nothing, so the loop ends when a whole line no longer fits.
    while (::write(filler, line, sizeof line - 1) > 0) {
    }
    // Taken before close(), which may change errno. Another error than EAGAIN means the loop
    // stopped for a reason other than lack of room.
    const bool full = errno == EAGAIN;
    ::close(filler);
    return full;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, int extraDescriptor, bool errorPipeFull)
{
    int errorPipe[2];
    int extraPipe[2] = {-1, -1};
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    // Filled before the spawn, so the child's first write already meets the full pipe.
    if (errorPipeFull && !fill(errorPipe))
        throw std::runtime_error("cannot fill a pipe");
    if (extraDescriptor >= 0 && ::pipe2(extraPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The pipe ends are close-on-exec, but dup2 gives a copy without that flag: the child keeps
    // just the descriptors named here.
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
    if (extraDescriptor >= 0)
        posix_spawn_file_actions_adddup2(&actions, extraPipe[1], extraDescriptor);

    // argv and envp hold pointers into these strings, so the text vectors must stay alive and
    // unchanged until posix_spawn returns.
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts = mergedEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    // Returns the error number itself instead of setting errno, hence strerror(result) below. The
    // program is taken as a path; PATH is not searched.
    const int result = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(errorPipe[1]);
    // As long as the parent held a write end, reading would never reach the end of the pipe, even
    // after the child's exit.
    if (extraPipe[1] >= 0)
        ::close(extraPipe[1]);
    errorPipe_ = errorPipe[0];
    extraPipe_ = extraPipe[0];
    ::fcntl(errorPipe_, F_SETFL, O_NONBLOCK);
    if (extraPipe_ >= 0)
        ::fcntl(extraPipe_, F_SETFL, O_NONBLOCK);
    if (result != 0) {
        // A throwing constructor runs no destructor, so the pipes have to be closed here.
        pid_ = -1;
        closeDescriptor(errorPipe_);
        closeDescriptor(extraPipe_);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(result));
    }
}

ChildProcess::~ChildProcess()
{
    // Ends the child first: terminate() still reads the pipes, and closing them earlier could kill
    // the child with SIGPIPE.
    terminate();
    closeDescriptor(errorPipe_);
    closeDescriptor(extraPipe_);
}

void ChildProcess::closeErrorOutput()
{
    closeDescriptor(errorPipe_);
}

bool ChildProcess::running()
{
    // Once reaped, the id may belong to another process, so it is not waited for a second time.
    if (exited_ || pid_ < 0)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // An exit with status 3 gives 3; an end by signal gives -1.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return !exited_;
}

void ChildProcess::signal(int number)
{
    // running() reaps a child that has ended, so its old id is not signalled. One that ends just
    // after the check stays a zombie and keeps the id until it is waited for.
    if (pid_ > 0 && running())
        ::kill(pid_, number);
}

std::optional<int> ChildProcess::exitStatus()
{
    if (running())
        return std::nullopt;
    return status_;
}

bool ChildProcess::readSome(Clock::time_point deadline)
{
    pollfd descriptors[2];
    nfds_t count = 0;
    for (const int descriptor : {errorPipe_, extraPipe_}) {
        if (descriptor >= 0)
            descriptors[count++] = pollfd{descriptor, POLLIN, 0};
    }
    // Nothing left to read of a child that runs on (its reader closed on purpose): the wait is
    // the deadline's all the same.
    if (count == 0) {
        if (running())
            std::this_thread::sleep_until(deadline);
        return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already past gives a timeout of 0, which still picks up what is waiting. Timeout
    // and interruption return true, because the pipes are still open.
    if (::poll(descriptors, count, static_cast<int>(std::max<long long>(left, 0))) <= 0)
        return true;
    // Both pipes are tried though perhaps one is ready; they are non-blocking, so the other costs
    // just a failed read.
    if (errorPipe_ >= 0 && !drain(errorPipe_, error_))
        closeDescriptor(errorPipe_);
    if (extraPipe_ >= 0 && !drain(extraPipe_, extra_))
        closeDescriptor(extraPipe_);
    return errorPipe_ >= 0 || extraPipe_ >= 0;
}

bool ChildProcess::waitForEndUnread(Clock::time_point deadline)
{
    if (!running())
        return true;
    // A pidfd becomes readable when the process ends, which allows a wait with a timeout that
    // waitpid() does not offer.
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (descriptor < 0)
        throw std::runtime_error("cannot watch the child's end");
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd end{descriptor, POLLIN, 0};
        const int ready = ::poll(&end, 1, static_cast<int>(std::max<long long>(left, 0)));
        // The time left is computed anew on each round, so interruptions do not extend the
        // deadline.
        if (ready < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(descriptor);
    return !running();
}

int ChildProcess::terminate()
{
    // Makes a repeated call harmless, such as the destructor's after an explicit terminate().
    if (pid_ < 0 || exited_)
        return status_;
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + testing::scaledDeadline(std::chrono::seconds(5));
    // Reads in slices of at most 20 ms, so a child blocked on a full pipe can finish writing and
    // the loop soon notices its exit.
    while (running() && Clock::now() < deadline) {
        // Reading its last words is what there is to wait on.
        if (!readSome(std::min(deadline, Clock::now() + std::chrono::milliseconds(20)))) {
            int status = 0;
            if (::waitpid(pid_, &status, 0) == pid_) {
                exited_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
    }
    if (!exited_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Recorded by hand, as the wait above discards the status; without it a later running()
        // would wait for an id already reaped.
        exited_ = true;
        status_ = -1;
    }
    return status_;
}

} // namespace sorvan::testing
