#include "foundation/testing/WithoutPrivileges.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>

namespace sorvan::testing {

namespace {

// Exit statuses of the child beside 0 (the body passed).
constexpr int bodyFailed = 1;
constexpr int privilegesKept = 2;

// Drops every capability of this (single-threaded) process: effective, permitted and
// inheritable. Capabilities are per thread; right after fork the child has one. Root keeps
// none across exec either: a program the body starts runs without them too.
bool dropCapabilities()
{
    if (::geteuid() == 0 && ::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED) != 0)
        return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capset, &header, none) != 0)
        return false;
    // Read back: a capability left in effect would make the body pass for the wrong reason.
    __user_cap_data_struct left[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, left) != 0)
        return false;
    for (const __user_cap_data_struct& word : left) {
        if (word.effective != 0 || word.permitted != 0)
            return false;
    }
    return true;
}

int failedParts()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int part = 0; part < result->total_part_count(); ++part)
        failed += result->GetTestPartResult(part).failed() ? 1 : 0;
    return failed;
}

} // namespace

void runWithoutPrivileges(const std::function<void()>& body)
{
    const int failedBefore = failedParts();
    // What the parent printed must not be printed again by the child.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "cannot fork the unprivileged child: errno " << errno;
        return;
    }
    if (child == 0) {
        int status = privilegesKept;
        if (dropCapabilities()) {
            try {
                body();
            } catch (const std::exception& error) {
                ADD_FAILURE() << "the body threw: " << error.what();
            } catch (...) {
                ADD_FAILURE() << "the body threw";
            }
            status = failedParts() > failedBefore ? bodyFailed : 0;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        // No atexit handlers, no destructors of the parent's objects: they are the parent's.
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            ADD_FAILURE() << "lost the unprivileged child: errno " << errno;
            return;
        }
    }
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "the unprivileged child died of signal " << WTERMSIG(status);
        return;
    }
    switch (WEXITSTATUS(status)) {
    case 0:
        return;
    case bodyFailed:
        ADD_FAILURE() << "the body failed without privileges (the child's failures are printed above)";
        return;
    case privilegesKept:
        ADD_FAILURE() << "the child could not drop its privileges";
        return;
    default:
        ADD_FAILURE() << "the unprivileged child ended with status " << WEXITSTATUS(status);
    }
}

} // namespace sorvan::testing
