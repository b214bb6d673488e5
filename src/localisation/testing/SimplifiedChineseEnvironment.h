#pragma once

#include <gtest/gtest.h>

namespace sorvan::test {

// A test-program environment that installs a shared localisation with Simplified Chinese in
// effect, as the composition root's language controller would on such a system: the texts
// the tests expect are then the keys themselves. Register it once per program with
// ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment).
class SimplifiedChineseEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

} // namespace sorvan::test
