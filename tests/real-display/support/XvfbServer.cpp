/*
 * Starts an Xvfb child process and blocks until it reports its display number on an extra
 * descriptor, from which the DISPLAY name is built.
 */
#include "XvfbServer.h"

#include "foundation/testing/TestDeadline.h"

#include <stdexcept>

namespace sorvan::test {

namespace {

// Must be the same in the server's arguments and in the ChildProcess call, or the number never
// reaches extraOutput().
constexpr int displayDescriptor = 3;

} // namespace

XvfbServer::XvfbServer(int screenWidth, int screenHeight)
{
    process_ = std::make_unique<testing::ChildProcess>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", std::to_string(displayDescriptor), "-screen", "0",
                                 std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24", "-nolisten", "tcp",
                                 "-noreset"},
        std::vector<std::string>{}, displayDescriptor);
    // The server writes its number once it accepts connections.
    const auto deadline = testing::ChildProcess::Clock::now() + testing::scaledDeadline(std::chrono::seconds(20));
    // The number may come in pieces: "1" could be the start of "12\n", so only the newline ends
    // the wait.
    while (process_->extraOutput().find('\n') == std::string::npos) {
        if (testing::ChildProcess::Clock::now() >= deadline || !process_->readSome(deadline))
            throw std::runtime_error("Xvfb did not start: " + process_->errorOutput());
    }
    const std::string& output = process_->extraOutput();
    displayName_ = ":" + output.substr(0, output.find('\n'));
}

} // namespace sorvan::test
