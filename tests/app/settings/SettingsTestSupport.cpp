/*
 * Gives the settings tests one localisation for the whole program and fresh services for each
 * test. The environment installs the localisation before the first test runs, and each fixture
 * builds its language controller over that same object. A test that changes the language therefore
 * changes it for the tests after it, unless the fixture's destructor puts it back.
 */
#include "SettingsTestSupport.h"

#include "localisation/Localization.h"
#include "localisation/controller/LanguageController.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferredLanguages.h"

namespace sorvan::test {

namespace {

// Empty until the environment's SetUp has run, so nothing may use it during static initialisation.
std::shared_ptr<Localization>& installed()
{
    static std::shared_ptr<Localization> localization;
    return localization;
}

class SharedChineseEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        installed() = std::make_shared<Localization>(AppLanguage::simplifiedChinese);
        ASSERT_TRUE(Localization::installShared(installed()));
    }
};

// Registered during static initialisation, before the tests start; googletest takes ownership of
// the environment and deletes it.
const auto* const sharedChinese = ::testing::AddGlobalTestEnvironment(new SharedChineseEnvironment);

class ChineseSystem final : public platform::PreferredLanguages {
public:
    QStringList preferredLanguages() const override { return {QStringLiteral("zh-Hans-CN")}; }
};

} // namespace

std::shared_ptr<Localization> sharedLocalization()
{
    return installed();
}

// Members are made in the order the header declares them, and each initialiser here uses earlier
// ones: the loop, then the centre, then the defaults.
SettingsFixture::SettingsFixture()
    : center(std::make_shared<platform::NotificationCenter>(loop.executor())),
      defaults(std::make_shared<platform::InMemoryUserDefaults>(center)),
      languageController(
          LanguageController::create(sharedLocalization(), defaults, std::make_shared<ChineseSystem>(), center))
{
}

SettingsFixture::~SettingsFixture()
{
    // The loop runs after the reset so that work the change queued is done while the members still
    // exist.
    sharedLocalization()->setResolved(AppLanguage::simplifiedChinese);
    loop.runUntilIdle();
}

} // namespace sorvan::test
