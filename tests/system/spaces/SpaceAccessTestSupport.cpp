#include "SpaceAccessTestSupport.h"

#include "localisation/testing/SimplifiedChineseEnvironment.h"

namespace sorvan::test {

const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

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
