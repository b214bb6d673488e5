#include "ProgramApplyProgress.h"

#include <QMessageBox>
#include <QTest>

#include <chrono>
#include <optional>
#include <set>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

const QString notes = QStringLiteral("com.apple.Notes");
constexpr std::uint64_t scenesDesktop = 1;
constexpr std::uint64_t otherDesktop = 3;

// The default setup's Scene, on the primary display's first desktop, holding only Notes, which
// does not run and opens its window `delay` after its launch; the person is on the other
// desktop of that display.
ProgramSetup launchOnlySceneSeenFromTheOtherDesktop(ProgramSetup setup, std::chrono::nanoseconds delay)
{
    for (sim::SimInstalledApplication& application : setup.desktop.installedApplications) {
        if (application.bundleIdentifier == notes)
            application.windowDelay = delay;
    }
    json::Value& scene = (*setup.sceneCatalog)["workspaces"][0];
    json::Value& members = scene["members"];
    members.erase(1);
    json::Value& member = members[0];
    member["applicationBundleIdentifier"] = notes.toStdString();
    member["reopenDescriptor"]["applicationBundleIdentifier"] = notes.toStdString();
    member["reopenDescriptor"]["payloadJSON"] =
        QByteArray(R"({"bundleIdentifier":"com.apple.Notes"})").toBase64().toStdString();
    scene["layout"]["root"] = json::Value{{"member", {{"layoutLeafID", member["layoutLeafID"]}}}};
    setup.desktop.displays.front().currentSpace = otherDesktop;
    return setup;
}

class ProgramApplyFromAnotherDesktop : public ProgramApplyProgress,
                                       public ::testing::WithParamInterface<std::chrono::milliseconds> {
protected:
    std::optional<sim::SimWindow> notesWindow() const
    {
        const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
        for (const sim::SimWindow& window : desktop.windows) {
            for (const sim::SimProcess& process : desktop.processes) {
                if (process.pid == window.ownerPID && process.bundleIdentifier == notes && window.layer == 0)
                    return window;
            }
        }
        return std::nullopt;
    }
};

class ProgramApplyFromAnotherDesktopStopped : public ProgramApplyProgress {};

// Applied from the other desktop, the Scene's application opens its window where the Scene
// is, in time or late, and the person is taken there as with a member already running.
TEST_P(ProgramApplyFromAnotherDesktop, TheLaunchedWindowOpensOnTheScenesDesktop)
{
    startShowing(launchOnlySceneSeenFromTheOtherDesktop(defaultSetup(), GetParam()));
    ASSERT_EQ(program->desktop()->display(1)->currentSpace, otherDesktop);
    WorkspaceOverviewCard* card = clickTheScenesCard();
    ASSERT_NE(card, nullptr);
    loop.runFor(GetParam() + 3s);

    const std::optional<sim::SimWindow> window = notesWindow();
    ASSERT_TRUE(window) << "Notes showed no window";
    EXPECT_EQ(window->spaces, std::set<std::uint64_t>{scenesDesktop});
    EXPECT_EQ(program->desktop()->display(1)->currentSpace, scenesDesktop);
    if (GetParam() == 0ms) {
        EXPECT_TRUE(liesInTileOf(window->number, card->card(), notes)) << "a window in time is placed";
    }
    screenshotOfTheScreen(QStringLiteral("launched-on-the-scenes-desktop-") + QString::fromUtf8(GetParam() == 0ms ? "in-time" : "late"));
}

// The person stops the apply while the launched application has not answered, on the Scene's
// desktop where the apply took them: it ends at once, its panes gone, with no alert.
TEST_F(ProgramApplyFromAnotherDesktopStopped, EscapeWhileTheLaunchWaitsStopsTheApply)
{
    ProgramSetup setup = launchOnlySceneSeenFromTheOtherDesktop(defaultSetup(), 0ms);
    for (sim::SimInstalledApplication& application : setup.desktop.installedApplications) {
        if (application.bundleIdentifier == notes)
            application.openNeverAnswers = true;
    }
    startShowing(std::move(setup));
    WorkspaceOverviewCard* card = clickTheScenesCard();
    ASSERT_NE(card, nullptr);
    loop.runFor(500ms);
    ASSERT_EQ(program->desktop()->display(1)->currentSpace, scenesDesktop) << "shown before the launch";
    ASSERT_FALSE(panes().empty());
    ASSERT_TRUE(WorkspaceOverviewCard::isBeingApplied(card->card().runtimeStatus));

    QTest::keyClick(program->viewer().get(), Qt::Key_Escape);
    loop.runFor(100ms);

    EXPECT_TRUE(panes().empty());
    EXPECT_FALSE(card->card().runtimeStatus.isTransient());
    EXPECT_EQ(shownWindow<QMessageBox>(), nullptr) << "a stopped apply asks nothing";
    EXPECT_EQ(program->desktop()->display(1)->currentSpace, scenesDesktop);
    loop.runUntilIdle();
    EXPECT_TRUE(panes().empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, ProgramApplyFromAnotherDesktop, ::testing::Values(0ms, 2000ms),
                         [](const ::testing::TestParamInfo<std::chrono::milliseconds>& info) {
                             return info.param == 0ms ? std::string("InTime") : std::string("Late");
                         });

} // namespace
} // namespace sorvan::test
