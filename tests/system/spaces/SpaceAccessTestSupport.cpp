#include "SpaceAccessTestSupport.h"

#include "localisation/Localization.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/PreferredLanguages.h"

namespace sorvan::test {

namespace {

// The texts of these tests are the Simplified Chinese ones: the shared localisation follows a
// system whose preferred language is Simplified Chinese, as the composition root installs it.
class SimplifiedChinese : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(Localization::installShared(Localization::create(
            std::make_shared<platform::InMemoryUserDefaults>(),
            std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{QStringLiteral("zh-Hans-CN")}), nullptr)));
    }
};
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChinese);

} // namespace

void SpaceAccessTest::SetUp()
{
    SimDesktopTest::SetUp();
    batch_.id = QUuid::fromString(QStringLiteral("5C1D0E7A-2B3C-4D5E-8F90-A1B2C3D4E5F6"));
    batch_.observedAt = QDateTime::fromSecsSinceEpoch(1'797'000'000, Qt::UTC);
}

const WorkspaceSpaceAccess& SpaceAccessTest::access()
{
    if (!access_) {
        access_.emplace(WorkspaceSpaceNativeSymbols::load(sim().loader()), sim().system());
    }
    return *access_;
}

QStringList SpaceAccessTest::details(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics)
{
    QStringList texts;
    for (const WorkspaceSpaceDiagnostic& diagnostic : diagnostics) {
        texts << diagnostic.detail;
    }
    return texts;
}

} // namespace sorvan::test
