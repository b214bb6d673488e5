/*
 * Registers the Simplified Chinese environment during static initialisation, before GoogleTest
 * runs its first test.
 */
#include "localisation/testing/SimplifiedChineseEnvironment.h"

namespace sorvan::test {
namespace {

// GoogleTest takes ownership of the environment; the variable is there to make the call happen.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

} // namespace
} // namespace sorvan::test
