#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace sorvan {
class Localization;
}

namespace sorvan::test {

// A test-program environment that installs a shared localisation with Simplified Chinese in
// effect, as the composition root's language controller would on such a system: the texts
// the tests expect are then the keys themselves. Register it once per program with
// ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment).
class SimplifiedChineseEnvironment : public ::testing::Environment {
public:
    void SetUp() override;

    // The instance installed, for tests that hand the shared localisation to a language
    // controller; null before the environment was set up.
    static const std::shared_ptr<Localization>& localization();
};

} // namespace sorvan::test
