/*
 * Drives the whole program on a simulated desktop whose catalog holds a migration that was begun
 * and never finished. The fixture reads the saved Scene and the desktop's displays, builds a
 * migration intent from them and hands it to the running program's own repository. The test then
 * opens the Scenes tab, checks the card's status and its orange mark, and clicks the card. It
 * compares the desktop's windows from just before the click with those after it, so a refusal that
 * still moved a window would fail.
 */
#include "ProgramEndToEnd.h"

#include "app/root/AppServices.h"
#include "foundation/Error.h"
#include "foundation/SorvanIdentity.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDisplayName.h"
#include "model/WorkspaceRuntimeSession.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "repository/WorkspaceRepository.h"
#include "views/Appearance.h"

#include <QImage>
#include <QMessageBox>

namespace sorvan::test {
namespace {

// Call leaveAMigrationUnfinished after startShowing, since it takes the repository, desktop and
// clock from the running program, and before the tab whose card is checked is opened.
class ProgramUnfinishedMigration : public ProgramEndToEnd {
protected:
    // What a migration of the default Scene to the second display leaves in the catalog when
    // the program ends before it is done: an active operation.
    void leaveAMigrationUnfinished()
    {
        const std::shared_ptr<WorkspaceRepository> repository = program->delegate()->services()->workspaceRepository();
        // A failed ASSERT leaves only this method, not the test that called it; the test's own
        // check of the card's pending status then stops it.
        ASSERT_TRUE(repository);
        const WorkspaceCatalogDocument document = loop.runTask(repository->latestDocument());
        ASSERT_EQ(document.workspaces.size(), 1u);
        const WorkspaceDefinition& scene = document.workspaces.front();
        const std::optional<WorkspaceLocationEvidence> source = scene.location.evidence();
        ASSERT_TRUE(source) << "fixture: the Scene is bound";
        const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
        ASSERT_EQ(desktop.displays.size(), 2u) << "fixture: two displays";
        const sim::SimDisplay& second = desktop.displays[1];

        WorkspaceMigrationIntent intent;
        intent.operationID = QUuid::createUuid();
        intent.workspaceID = scene.workspaceID;
        // Revision, location, members and layout all come from the one document read above, so the
        // intent describes a single state of the Scene.
        intent.baseWorkspaceRevision = scene.revision;
        intent.source = scene.location;
        intent.target.runtimeSessionID = currentRuntimeSessionID();
        intent.target.displayUUID = second.uuid.value_or(QString());
        intent.target.spaceID = second.currentSpace;
        intent.target.observedAt = clock->now();
        // Each window as the migration found it in this run: where the Scene is.
        WorkspaceLocationEvidence found = *source;
        // The copy keeps the place stored with the Scene; only the session and the time are
        // replaced.
        found.runtimeSessionID = currentRuntimeSessionID();
        found.observedAt = clock->now();
        for (const WorkspaceMemberDefinition& member : scene.members)
            intent.members.push_back({member.memberID, member.layoutLeafID, found});
        // The draft repeats the saved layout and placement, so the operation differs from the
        // Scene only in its target.
        intent.initialDraft = {scene.layout, scene.placement};
        for (const sim::SimDisplay& display : desktop.displays)
            intent.initialViewpoint.displays.push_back({display.uuid.value_or(QString()), display.currentSpace, {}});
        intent.initialViewpoint.runtimeSessionID = currentRuntimeSessionID();
        intent.initialViewpoint.frontmostApplicationBundleIdentifier = sorvanBundleIdentifier;
        intent.initialViewpoint.observedAt = clock->now();
        intent.createdAt = clock->now();
        try {
            const WorkspaceMigrationOperation operation = loop.runTask(repository->beginMigration(intent));
            ASSERT_EQ(operation.status, WorkspaceMigrationStatus::active);
        } catch (const Error& error) {
            // An Error is turned into a test failure that shows its localised text.
            FAIL() << L10n::text(error.localizedDescription()).toStdString();
        }
    }
};

// The drawer marks the Scene, and a click on its card says how to go on instead of pulling
// the windows back to the Scene's old place.
TEST_F(ProgramUnfinishedMigration, TheCardIsMarkedAndAClickSaysHowToGoOnWithoutMovingAWindow)
{
    startShowing(defaultSetup());
    leaveAMigrationUnfinished();
    openTab(OverviewCategory::workspace);

    const QList<WorkspaceOverviewCard*> cards = shownCards<WorkspaceOverviewCard>();
    ASSERT_EQ(cards.size(), 1);
    WorkspaceOverviewCard& card = *cards.front();
    ASSERT_EQ(card.card().pendingMigrationStatus, WorkspaceMigrationStatus::active);
    const QColor orange = views::systemColor(views::SystemColor::orange, views::appearanceOf(drawer().palette()));
    EXPECT_GT(pixelsLike(drawer().grab().toImage(), orange, 40), 20) << "the mark before the name";
    // Taken after the drawer is open and before the click, so the later comparison covers the
    // click alone.
    const auto windows = program->desktop()->snapshot().windows;

    clickOn(*card.face());

    QMessageBox* alert = shownWindow<QMessageBox>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), L10n::text(L10n::message("无法应用 Scene")));
    EXPECT_EQ(alert->informativeText(),
              L10n::text(L10n::message("「", workspaceDisplayName(card.card().name),
                                       "」有未完成的迁移，现在应用会把窗口放回原来的位置。请先点按「编辑 Scene」，继续迁移或"
                                       "取消未完成操作。")));
    EXPECT_EQ(program->desktop()->snapshot().windows, windows) << "no window moved";
    screenshotOfTheScreen(QStringLiteral("unfinished-migration-alert"));
    // The loop runs once more so that the closing is dealt with before the fixture is torn down.
    alert->close();
    loop.runUntilIdle();
}

} // namespace
} // namespace sorvan::test
