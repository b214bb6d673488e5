#pragma once

#include "foundation/testing/ChildProcess.h"

#include <memory>
#include <string>

namespace sorvan::test {

// A virtual X server of the test's own, 1920 x 1200 (or the size asked for) at 24 bits, on the
// first free display number (the server picks it and tells it through -displayfd, so tests may
// run side by side). Ended when the object goes.
class XvfbServer {
public:
    static constexpr int width = 1920;
    static constexpr int height = 1200;

    explicit XvfbServer(int screenWidth = width, int screenHeight = height);

    // ":N", for DISPLAY.
    const std::string& displayName() const { return displayName_; }

private:
    std::unique_ptr<testing::ChildProcess> process_;
    std::string displayName_;
};

} // namespace sorvan::test
