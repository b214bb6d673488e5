/*
 * Creates a Localization in Simplified Chinese, keeps a reference to it and installs it as the
 * shared one before the tests run.
 */
#include "localisation/testing/SimplifiedChineseEnvironment.h"

#include "localisation/Localization.h"

namespace sorvan::test {

namespace {

// A function-local static is built on first use, so it doesn't depend on the initialisation order
// of other files.
std::shared_ptr<Localization>& installedLocalization()
{
    static std::shared_ptr<Localization> localization;
    return localization;
}

} // namespace

void SimplifiedChineseEnvironment::SetUp()
{
    installedLocalization() = std::make_shared<Localization>(AppLanguage::simplifiedChinese);
    ASSERT_TRUE(Localization::installShared(installedLocalization()));
}

const std::shared_ptr<Localization>& SimplifiedChineseEnvironment::localization()
{
    return installedLocalization();
}

} // namespace sorvan::test
