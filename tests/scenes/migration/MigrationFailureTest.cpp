// The engine's two failure types.

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "model/WorkspaceMigrationIntent.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

using Kind = WorkspaceMigrationFailure::Kind;

// Takes each listed kind to its raw value and back. The lookup is case-sensitive, so "Layout"
// finds nothing although "layout" does, and a null string gives no kind instead of a default one.
TEST(WorkspaceMigrationFailureKind, IsFoundOnlyByItsExactRawValue)
{
    for (const Kind kind : {Kind::unavailable, Kind::disappeared, Kind::viewpoint, Kind::cancelled, Kind::layout,
                            Kind::conflict, Kind::declined})
        EXPECT_EQ(workspaceMigrationFailureKind(rawValue(kind)), kind) << rawValue(kind).toStdString();
    EXPECT_EQ(rawValue(Kind::layout), QStringLiteral("layout"));
    EXPECT_EQ(workspaceMigrationFailureKind(QStringLiteral("Layout")), std::nullopt);
    EXPECT_EQ(workspaceMigrationFailureKind(QString()), std::nullopt);
}

// The failure's text is fixed when it is thrown: it is made in English, the language is switched
// to Chinese, and the description must still be English.
TEST(WorkspaceMigrationFailure, KeepsTheTextOfTheLanguageItWasMadeIn)
{
    WorkspaceMigrationIntent intent;
    // Revisions 3 and 4 differ, which is what makes the check throw, and both numbers appear in
    // the text. Intent and definition have no members, hence the two zeros.
    intent.baseWorkspaceRevision = 3;
    WorkspaceDefinition definition;
    definition.revision = 4;

    Localization::shared().setResolved(AppLanguage::english);
    std::optional<WorkspaceMigrationFailure> made;
    try {
        WorkspaceMigrationCoordinator::ensureRevisionUnchanged(definition, intent);
    } catch (const WorkspaceMigrationFailure& failure) {
        made = failure;
    }
    // Set back before the first assertion, because ASSERT_TRUE leaves the test at once and the
    // language is shared by the whole process.
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);

    ASSERT_TRUE(made);
    EXPECT_EQ(L10n::localizedDescription(*made),
              QStringLiteral("The Scene’s configuration changed from version 3 to 4; the earlier operation has 0 "
                             "members, the latest configuration 0. Check the target and the affected members, and "
                             "start a new migration from the latest configuration."));
}

// With no diagnostics given, the detail and system version become a single one without code,
// process, window or Spaces.
TEST(MakeNativeFailure, MakesOneDiagnosticOfItsOwnWhenTheOperationGaveNone)
{
    const WorkspaceMigrationNativeFailure failure =
        makeNativeFailure({}, QStringLiteral("窗口后台迁移结果未确认"), QStringLiteral("Version 14.5"));

    ASSERT_EQ(failure.diagnostics.size(), 1u);
    const WorkspaceSpaceDiagnostic& made = failure.diagnostics.front();
    EXPECT_EQ(made.operation, QStringLiteral("后台迁移"));
    EXPECT_EQ(made.domain, QStringLiteral("Sorvan.WorkspaceMigration"));
    EXPECT_EQ(made.code, std::nullopt);
    EXPECT_EQ(made.detail, QStringLiteral("窗口后台迁移结果未确认"));
    EXPECT_EQ(made.processIdentifier, std::nullopt);
    EXPECT_EQ(made.windowID, std::nullopt);
    EXPECT_TRUE(made.spaceIDs.empty());
    EXPECT_EQ(made.osVersion, QStringLiteral("Version 14.5"));
    // The batch identifier is not passed in, so the test can only ask that there is one.
    EXPECT_FALSE(made.batchID.isNull());
    EXPECT_EQ(L10n::localizedDescription(failure), made.summary());
}

// When the operation brought diagnostics, they are kept in order and nothing is added: the detail
// and system version passed along do not show up in the result.
TEST(MakeNativeFailure, KeepsTheOperationsOwnDiagnostics)
{
    WorkspaceSpaceDiagnostic bridge;
    bridge.operation = QStringLiteral("后台移动窗口到桌面");
    bridge.domain = QStringLiteral("SkyLightBridge");
    bridge.detail = QStringLiteral("unavailable");
    bridge.batchID = QUuid::createUuid();
    // Differs from the first only in its code, so dropping, merging or swapping the two would be
    // noticed.
    WorkspaceSpaceDiagnostic read = bridge;
    read.code = -1;

    const WorkspaceMigrationNativeFailure failure =
        makeNativeFailure({bridge, read}, QStringLiteral("此系统的第三方窗口后台迁移能力尚未验证"), QStringLiteral("14.5"));

    EXPECT_EQ(failure.diagnostics, (std::vector<WorkspaceSpaceDiagnostic>{bridge, read}));
}

} // namespace
} // namespace sorvan
