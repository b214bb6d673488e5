/*
 * Checks the banner left after a Scene is applied from the drawer while that Scene's desktop may
 * be on another display. The fixture saves one Scene on display 2 of a simulated two-display
 * desktop, builds the store over it and optionally tells the store which display the drawer is on.
 * The test then starts an apply, makes the coordinator answer or fail, closes any alert and
 * completes the catalog refresh. The order matters, because the banner may appear only after that
 * refresh.
 */
#include "OverviewSamples.h"
#include "RefreshFixture.h"

#include "localisation/L10n.h"
#include "model/WorkspaceLifecycleError.h"
#include "platform/sim/testing/SimDesktopBuilder.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <ostream>
#include <string_view>

namespace sorvan::test {
namespace {

// An apply from the drawer, and what the banner says after it once the alert, if any, is closed.
struct OutOfViewCase {
    const char* name;
    // With no value, the fixture never gives the store a drawer display, and no banner is expected
    // even though the apply succeeds.
    std::optional<std::uint32_t> drawerDisplay;
    // "" to complete the apply; "unfinished" to leave a position undone; "refused" to fail it.
    const char* outcome;
    // Compared with the whole banner, not a part of it. A missing message is read as an empty
    // string, so "" matches it.
    const char* banner;  // "" for none
};

void PrintTo(const OutOfViewCase& c, std::ostream* os)
{
    *os << c.name;
}

// Uses the simulator's UUID for the display, so the key matches the one derived from the simulated
// desktop: keyOf(1) is the primary display, keyOf(2) the one holding the Scene.
QString keyOf(std::uint32_t display)
{
    return WorkspaceLocationContext::displayKey(sim::SimDesktopBuilder::displayUUID(display), display);
}

// The Scene "写作" on the second display's one desktop, which an older build saved as
// "桌面 3", counting on from the primary display's two; the drawer shows on the display given.
class SceneAppliedOutOfView : public RefreshFixture, public ::testing::WithParamInterface<OutOfViewCase> {
protected:
    SceneAppliedOutOfView()
    {
        WorkspaceDefinition scene;
        scene.workspaceID = uuidOf(3);
        scene.name = QStringLiteral("写作");
        // The saved label says "桌面 3" while the expected banners say "桌面 1", so a banner that
        // merely repeated the saved label would fail. The space has no UUID, which leaves its
        // number, 3, to identify it.
        scene.location = WorkspaceLocationBinding::bound(WorkspaceLocationEvidence{
            .runtimeSessionID = uuidOf(9),
            .displayUUID = sim::SimDesktopBuilder::displayUUID(2),
            .spaceID = 3,
            .spaceUUID = std::nullopt,
            .displayName = QStringLiteral("显示器 2"),
            .spaceLabel = QStringLiteral("桌面 3"),
            .observedAt = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC),
        });
        WorkspaceCatalogDocument document;
        document.workspaces = {scene};
        services.workspaceSource = OverviewWorkspaceDocumentSource::document(document);
        // The simulated desktop is a member, so it is already built when this body runs. The
        // services are filled in before makeStore() so that the store starts with them.
        services.spaceAccess = WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(desktop.loader()), desktop.system());
        makeStore();
        // The display is set first and the topology read after it, so both are in place before the
        // test starts its apply.
        if (const auto display = GetParam().drawerDisplay) {
            store->setDrawerDisplayID(keyOf(*display));
            store->readDesktopTopology();
        }
    }

    sim::SimDesktopHarness desktop{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
};

TEST_P(SceneAppliedOutOfView, TheBannerNamesWhereTheSceneWentOnlyWhenItIsNotTheDrawersDisplay)
{
    const OutOfViewCase& c = GetParam();
    // The apply is only started here. It stays pending until the coordinator answers and the
    // catalog refresh completes further down.
    const auto apply = start(store->applyWorkspace(workspaceCard(uuidOf(3), QStringLiteral("写作"))));
    // The outcome is a C string, so it is compared through a string_view; a plain == would compare
    // pointers.
    if (c.outcome == std::string_view("refused")) {
        coordinator->fail(0, std::make_exception_ptr(WorkspaceLifecycleError::unavailable(QStringLiteral("no display"))));
    } else if (c.outcome == std::string_view("unfinished")) {
        coordinator->answer(0, {QStringLiteral("Mail：窗口未到位")});
    } else {
        coordinator->answer(0);
    }
    settle();
    // Opening the gate stands for the person closing the alert. Outcomes that raise no alert skip
    // this.
    if (!alerts->alerts.empty())
        alerts->alerts[0]->closed.open();
    settle();
    // Holds for every case, including those that end with a banner: a message this early would
    // have been built without the refreshed place.
    EXPECT_FALSE(store->message.value()) << "nothing before the refresh has read the Scene's place";
    completeCatalog(0);
    ASSERT_TRUE(apply.isFinished());

    const QString banner = store->message.value() ? L10n::text(store->message.value()->content) : QString();
    EXPECT_EQ(banner.toStdString(), c.banner);
    if (store->message.value()) {
        // The unfinished apply is held to this too: its banner has the same text and success style
        // as a complete one.
        EXPECT_EQ(store->message.value()->style, OverviewStore::Message::Style::success);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SceneActions, SceneAppliedOutOfView,
    ::testing::Values(
        OutOfViewCase{"OnAnotherDisplay", 1, "", "已将 Scene「\u2068写作\u2069」应用到 显示器 2 · 桌面 1"},
        OutOfViewCase{"UnfinishedOnAnotherDisplay", 1, "unfinished",
                      "已将 Scene「\u2068写作\u2069」应用到 显示器 2 · 桌面 1"},
        OutOfViewCase{"RefusedOnAnotherDisplay", 1, "refused", ""},
        OutOfViewCase{"OnTheDrawersDisplay", 2, "", ""},
        OutOfViewCase{"WithTheDrawersDisplayUnknown", std::nullopt, "", ""}),
    [](const ::testing::TestParamInfo<OutOfViewCase>& info) { return info.param.name; });

} // namespace
} // namespace sorvan::test
