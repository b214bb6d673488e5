#include "localisation/testing/SimplifiedChineseEnvironment.h"

namespace sorvan::test {
namespace {

// The migration's texts are checked as their keys.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

} // namespace
} // namespace sorvan::test
