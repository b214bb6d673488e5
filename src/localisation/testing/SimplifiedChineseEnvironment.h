#pragma once

#include <gtest/gtest.h>

namespace sorvan::test {

// A test-program environment that installs a shared localisation following a system whose
// preferred language is Simplified Chinese, as the composition root would on such a system:
// the texts the tests expect are then the keys themselves. Register it once per program with
// ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment).
class SimplifiedChineseEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

} // namespace sorvan::test
