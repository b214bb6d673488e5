#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sorvan::testing {

// A program the test started, with its standard error (and, when asked, one more descriptor)
// read through pipes. It is ended by its process id when the object goes: SIGTERM, then
// SIGKILL when it has not gone within a few seconds.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    // `environment` holds "NAME=value" entries put over the test's own. With `extraDescriptor`
    // the child gets the write end of a second pipe as that descriptor (Xvfb's -displayfd).
    // With `errorPipeFull`, its standard error is a pipe already full when it starts (as small
    // as the system makes one), for a test of a console nobody reads.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, int extraDescriptor = -1, bool errorPipeFull = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Sends `number` to the child, as a person or the system would end it.
    void signal(int number);
    // Its exit status once it has ended (-1 when a signal ended it); nothing while it runs.
    std::optional<int> exitStatus();

    // Waits until either pipe has something to read, or the deadline passes; reads what came.
    // False once both pipes are closed and nothing more can come (after the deadline).
    bool readSome(Clock::time_point deadline);

    // What the child wrote so far.
    const std::string& errorOutput() const { return error_; }
    const std::string& extraOutput() const { return extra_; }

    // The reader of its standard error goes away (a console piped to a program that ended):
    // nothing more of it is read.
    void closeErrorOutput();

    // Waits until the child has ended or the deadline passes, without reading its pipes (a
    // console nobody reads): whether it has ended.
    bool waitForEndUnread(Clock::time_point deadline);

    // Ends the child, waiting for it; its exit status, or -1 when it was killed.
    int terminate();

private:
    pid_t pid_ = -1;
    int errorPipe_ = -1;
    int extraPipe_ = -1;
    std::string error_;
    std::string extra_;
    bool exited_ = false;
    int status_ = -1;
};

} // namespace sorvan::testing
