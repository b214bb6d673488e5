#include "localisation/testing/SimplifiedChineseEnvironment.h"

namespace sorvan::test {
namespace {

// The expected texts of this program are the Simplified Chinese keys.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

} // namespace
} // namespace sorvan::test
