/*
 * Runs whole applies of a Scene on a simulated desktop and checks the outcome through the returned
 * failure lines, the coordinator's status, the window frames, the log and the stored definition. A
 * test makes its Scene first, then may disturb the desktop, script the chooser or set onPaneState,
 * and then calls apply(); the hook fires during that call, so it must be in place beforehand. The
 * clean runs return an empty list and end open, while in the failing ones the status carries the
 * returned lines joined by "；". Where the failing runs look at the stored definition, it holds no
 * appliedLayout.
 */
#include "ApplySceneTest.h"

#include "foundation/LogCapture.h"
#include "foundation/TaskHandle.h"
#include "localisation/Localization.h"
#include "model/WorkspaceAppliedLayout.h"

#include <QRegularExpression>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
using State = WorkspaceApplyPaneState;

// Adds nothing to the shared scene fixture; it names the plain tests and is the base of the
// fixture with a second writer further down.
class Apply : public ApplySceneTest {};

TEST_F(Apply, ACleanApplyOpensTheSceneAndCommitsWhereItsWindowsWent)
{
    makeScene(2);
    LogCapture log;
    const std::vector<QString> failures = apply();

    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::open());
    const std::vector<WorkspaceRect> tiles = tilesAsWindowFrames();
    EXPECT_EQ(frameOf(0), tiles[0]);
    EXPECT_EQ(frameOf(1), tiles[1]);

    const WorkspaceDefinition saved = stored();
    EXPECT_EQ(saved.revision, definition.revision + 1);
    EXPECT_EQ(saved.location, WorkspaceLocationBinding::bound(target().position));
    ASSERT_TRUE(saved.appliedLayout);
    // Stored frames have their vertical axis turned over relative to window frames, so each
    // expected tile is flipped about the primary display's height before it is compared.
    const double primaryHeight = target().primaryDisplayHeight;
    EXPECT_EQ(saved.appliedLayout->frames,
              (std::map<QUuid, WorkspaceRect>{{leaf(0), flipped(tiles[0], primaryHeight)},
                                              {leaf(1), flipped(tiles[1], primaryHeight)}}));
    EXPECT_TRUE(saved.members[0].windowMatch) << "the hints of the window used are learned";

    ASSERT_EQ(presentation().presented.size(), 1u) << "no stored frames: the panes show at the start";
    EXPECT_EQ(pane(0), State::arranged);
    EXPECT_EQ(pane(1), State::arranged);
    EXPECT_EQ(presentation().dismissals, 1);
    EXPECT_EQ(changes, 3) << "busy at the start, at rest twice at the end";
    // One text for the check, one for each member in layout order and one for the verification:
    // four for two members.
    EXPECT_EQ(progress, (QStringList{QStringLiteral("正在检查所有成员的屏幕和桌面…"), QStringLiteral("正在恢复显示并排列 com.example.app0…"),
                                     QStringLiteral("正在恢复显示并排列 com.example.app1…"), QStringLiteral("正在核验布局…")}));
    const QStringList lines = log.texts(lcWorkspaceApply());
    ASSERT_FALSE(lines.isEmpty());
    // The duration differs from run to run, so the line is matched by its start and its end,
    // leaving the number between them open.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("apply complete duration_ms=")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" placed=2 pending=0 failures=0")));
}

TEST_F(Apply, AnUnchangedSecondApplyReusesTheStoredFramesShowsNoPanesAndCommitsNothing)
{
    makeScene(2);
    ASSERT_TRUE(apply().empty());
    // Taken between the two applies, so that the comparison below covers the whole definition,
    // revision included: a commit that rewrote equal frames would still show as a higher revision.
    const WorkspaceDefinition first = stored();

    // Created after the first apply, so that the line checked below is the second one's.
    LogCapture log;
    EXPECT_TRUE(apply().empty());
    EXPECT_TRUE(presentation().presented.empty());
    EXPECT_EQ(stored(), first);
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::open());
    EXPECT_TRUE(log.texts(lcWorkspaceApply()).last().startsWith(QStringLiteral("apply complete")));
}

TEST_F(Apply, TheFirstWindowThatMustMoveShowsThePanesOnceWithTheStoredFrames)
{
    makeScene(2);
    ASSERT_TRUE(apply().empty());
    // Takes just the second window out of its tile; the first still stands where the stored layout
    // has it, so one window alone gives the reason to show the panes.
    sim().desktop().updateWindow(members[1].window.number, [](sim::SimWindow& w) { w.bounds = {300, 300, 200, 150}; });

    EXPECT_TRUE(apply().empty());
    ASSERT_EQ(presentation().presented.size(), 1u);
    // The layout is read after the second apply, yet it holds the same frames as before, because
    // the tiles themselves did not change.
    EXPECT_EQ(presentation().presented.front().frames, stored().appliedLayout->frames);
    EXPECT_EQ(frameOf(1), tilesAsWindowFrames()[1]);
}

TEST_F(Apply, AMemberLeftWithoutAWindowIsNamedAndTheOthersArranged)
{
    makeScene(2);
    // A second window: the user must choose, and cancels.
    openWindow(members[1].app, {600, 300, 300, 200}, 1);
    // Queued before the apply, which asks the chooser while it runs.
    chooser->answers.push_back(ScriptedWindowChooser::cancel());

    const std::vector<QString> failures = apply();
    // Two lines for one missing member: the first is the summary, the second names the member.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("com.example.app1："))) << failures[1].toStdString();
    EXPECT_EQ(coordinator->status(definition.workspaceID),
              WorkspaceRuntimeStatus::partial(failures[0] + QStringLiteral("；") + failures[1]));
    EXPECT_EQ(frameOf(0), tilesAsWindowFrames()[0]);
    EXPECT_EQ(pane(1), State::pending);
    // A partial apply still writes to the definition: the window hints are saved, while the layout
    // stays empty and the location keeps its old value.
    const WorkspaceDefinition saved = stored();
    EXPECT_FALSE(saved.appliedLayout);
    EXPECT_EQ(saved.location, definition.location);
    EXPECT_TRUE(saved.members[0].windowMatch) << "the hints are still learned";
}

TEST_F(Apply, OneMemberThatFailsMakesThePartialSummaryAndTheOthersAreArranged)
{
    // The member that fails is the middle one of three, so the third window in its tile proves
    // that the arranging went on past the failure.
    makeScene(3);
    // On every desktop at once: it cannot belong to a Scene.
    sim().desktop().setWindowSpaces(members[1].window.number, {1, 2});
    LogCapture log;

    const std::vector<QString> failures = apply();

    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], QStringLiteral("本次已排列 2/3 个成员；已执行的窗口保持实际状态。"));
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("com.example.app1：Scene 成员不可用：窗口同时属于 2 个桌面"))) << failures[1].toStdString();
    EXPECT_EQ(coordinator->status(definition.workspaceID),
              WorkspaceRuntimeStatus::partial(failures[0] + QStringLiteral("；") + failures[1]));
    const std::vector<WorkspaceRect> tiles = tilesAsWindowFrames();
    EXPECT_EQ(frameOf(0), tiles[0]);
    EXPECT_EQ(frameOf(2), tiles[2]);
    EXPECT_EQ(pane(1), State::failed);
    EXPECT_EQ(pane(2), State::arranged);
    EXPECT_FALSE(stored().appliedLayout);
    // Keeps the lines about the apply as a whole and drops those about single members, which begin
    // with other words.
    const QStringList lines = log.texts(lcWorkspaceApply()).filter(QRegularExpression(QStringLiteral("^apply ")));
    ASSERT_EQ(lines.size(), 3);
    // The log counts members, not lines: one failure here, although the returned list has two
    // entries because it starts with the summary.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" placed=2 pending=0 failures=1")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("apply failed workspace=<private> detail=本次已排列 2/3")));
}

// What a Scene of two members says when its apply placed none of them or one: placing
// nothing leaves it blocked (its lines then title a failed apply), with the permission off in
// the words that say how to allow it; one window in its tile leaves it partly applied.
struct PlacingCase {
    std::string name;
    // Called once the Scene exists and before its apply, with the members passed in so that it can
    // address their windows by number.
    std::function<void(sim::SimDesktop&, const std::vector<ApplySceneTest::Member>&)> fault;
    // The number of prefixes matters too: the test expects exactly as many failure lines as there
    // are prefixes.
    QStringList linePrefixes;  // each line starts with its prefix, in order
    // Chooses between the two statuses expected for the same joined lines: blocked when no window
    // was placed, partial when at least one was.
    bool blocked = false;
};

void PrintTo(const PlacingCase& value, std::ostream* out)
{
    *out << value.name;
}

class ApplyPlacing : public ApplySceneTest, public ::testing::WithParamInterface<PlacingCase> {};

TEST_P(ApplyPlacing, SaysWhatItPlacedAndWhy)
{
    makeScene(2);
    GetParam().fault(sim().desktop(), members);

    const std::vector<QString> failures = apply();

    const QStringList prefixes = GetParam().linePrefixes;
    // Has to end the test on a mismatch: the loop below indexes the failures by the prefixes'
    // positions and would read past the end of a shorter list.
    ASSERT_EQ(failures.size(), static_cast<std::size_t>(prefixes.size())) << QStringList(failures.begin(), failures.end()).join(u'\n').toStdString();
    for (qsizetype i = 0; i < prefixes.size(); ++i)
        EXPECT_TRUE(failures[static_cast<std::size_t>(i)].startsWith(prefixes[i])) << failures[static_cast<std::size_t>(i)].toStdString();
    const QString joined = QStringList(failures.begin(), failures.end()).join(QStringLiteral("；"));
    EXPECT_EQ(coordinator->status(definition.workspaceID),
              GetParam().blocked ? WorkspaceRuntimeStatus::blocked(joined) : WorkspaceRuntimeStatus::partial(joined));
    EXPECT_FALSE(stored().appliedLayout);
}

// Two of two members lost gives blocked, whether through the missing permission or through both
// windows; one of two lost gives partial. Without the permission the first line lists the members
// not arranged instead of giving the 0/2 count.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ApplyPlacing,
    ::testing::Values(
        PlacingCase{"AccessibilityOff",
                    [](sim::SimDesktop& desktop, const auto&) { desktop.setAccessibilityTrusted(false); },
                    {QStringLiteral("未排列：com.example.app0"), QStringLiteral("Sorvan 需要辅助功能权限，才能识别、排列和切换应用窗口。"),
                     QStringLiteral("在系统设置 → 隐私与安全性 → 辅助功能中开启。")},
                    true},
        PlacingCase{"EveryMemberFails",
                    [](sim::SimDesktop& desktop, const auto& members) {
                        // On every desktop at once: no window can belong to a Scene.
                        desktop.setWindowSpaces(members[0].window.number, {1, 2});
                        // Both windows need the fault. With one of them left alone the count would
                        // be 1/2 and the status partial, as in the last case.
                        desktop.setWindowSpaces(members[1].window.number, {1, 2});
                    },
                    {QStringLiteral("本次已排列 0/2 个成员；"), QStringLiteral("com.example.app0：Scene 成员不可用："),
                     QStringLiteral("com.example.app1：Scene 成员不可用：")},
                    true},
        PlacingCase{"OneOfTwoFails",
                    [](sim::SimDesktop& desktop, const auto& members) { desktop.setWindowSpaces(members[1].window.number, {1, 2}); },
                    {QStringLiteral("本次已排列 1/2 个成员；"), QStringLiteral("com.example.app1：Scene 成员不可用：")},
                    false}),
    [](const ::testing::TestParamInfo<PlacingCase>& info) { return info.param.name; });

TEST_F(Apply, AChangeBeforeTheSecondOfFourStopsTheArranging)
{
    makeScene(4);
    // The starting frames, against which the members after the stop are compared to show that they
    // never moved.
    const std::vector<WorkspaceRect> before{frameOf(0), frameOf(1), frameOf(2), frameOf(3)};
    onPaneState = [&](const QUuid& tile, State state) {
        // The first tile turns to verifying once its window is placed and before the second
        // window's turn, so the change falls between the two.
        if (tile == leaf(0) && state == State::verifying) {
            // The window leaves for desktop 2 altogether. That differs from being on {1, 2}, which
            // fails one member and lets the rest go on: here the Scene's location no longer
            // matches, and the whole arranging stops.
            sim().desktop().setWindowSpaces(members[1].window.number, {2});
        }
    };

    const std::vector<QString> failures = apply();

    // The summary, the member at which it stopped, and one line for each of the two members it
    // never reached: 1 + 1 + 2.
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[0], QStringLiteral("本次已排列 1/4 个成员；已执行的窗口保持实际状态。"));
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("com.example.app1：")));
    EXPECT_TRUE(failures[1].endsWith(QStringLiteral("；已停止后续排列")));
    EXPECT_EQ(failures[2], QStringLiteral("com.example.app2：本次应用在排列它之前已停止，窗口未移动"));
    EXPECT_EQ(failures[3], QStringLiteral("com.example.app3：本次应用在排列它之前已停止，窗口未移动"));
    EXPECT_EQ(coordinator->status(definition.workspaceID),
              WorkspaceRuntimeStatus::partial(QStringList(failures.begin(), failures.end()).join(QStringLiteral("；"))));
    EXPECT_EQ(frameOf(0), tilesAsWindowFrames()[0]) << "the first stays where it was placed";
    EXPECT_EQ(frameOf(2), before[2]) << "later members are not touched";
    EXPECT_EQ(frameOf(3), before[3]);
    EXPECT_EQ(pane(0), State::verifying) << "no verification after a stop";
    EXPECT_NE(pane(1), State::failed) << "the member before which it stopped keeps its state";
    // The stop is also recorded as a location mismatch of this Scene, apart from the partial
    // status.
    EXPECT_EQ(coordinator->locationMismatchWorkspaceIDs().count(definition.workspaceID), 1u);
    EXPECT_FALSE(stored().appliedLayout);
}

// A window that cannot be moved is its member's failure alone: that member says why, and the
// members after it are still arranged.
TEST_F(Apply, AMemberThatCannotBePlacedIsNamedAndTheOthersAreArranged)
{
    makeScene(3);
    // The first member is the one that fails, so both windows expected in their tiles come after
    // the failure.
    sim().desktop().updateWindow(members[0].window.number, [](sim::SimWindow& window) { window.movable = false; });

    const std::vector<QString> failures = apply();

    ASSERT_EQ(failures.size(), 2u) << QStringList(failures.begin(), failures.end()).join(u'\n').toStdString();
    EXPECT_EQ(failures[0], QStringLiteral("本次已排列 2/3 个成员；已执行的窗口保持实际状态。"));
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("com.example.app0："))) << failures[1].toStdString();
    EXPECT_FALSE(failures[1].contains(QStringLiteral(" · "))) << failures[1].toStdString();
    const std::vector<WorkspaceRect> tiles = tilesAsWindowFrames();
    EXPECT_EQ(frameOf(1), tiles[1]);
    EXPECT_EQ(frameOf(2), tiles[2]);
    EXPECT_EQ(pane(0), State::failed);
}

// Takes its arguments by value: they live in the coroutine's own frame, so the edit does not
// depend on the caller's objects if it resumes after the caller has returned.
Task<void> editScene(std::shared_ptr<WorkspaceRepository> repository, WorkspaceDefinition definition)
{
    definition.name = QStringLiteral("Edited elsewhere");
    // Built on the revision the test holds from before the apply. The edit gets in because the
    // apply has not committed yet; the apply's own commit is then the one that comes too late.
    const WorkspaceRepositoryRequest request{definition.workspaceID, definition.revision, QUuid::createUuid(),
                                             WorkspaceRepositoryRequest::Change::update(definition)};
    co_await repository->apply(request);
}

// Another writer changes the catalog while the apply verifies its window, after the
// verification read the Scene's revision.
struct AnotherWriterCase {
    const char* name;
    // The word class inside the signature declares the fixture ahead of its definition; the
    // fixture in turn needs this struct as its parameter type, so one of the two has to be named
    // early.
    std::function<void(class ApplyMeetingAnotherWriter&)> write;
    QString storedName; // the Scene's name once the other writer is done
    QString line;       // what the apply says of the commit it could not make
};

void PrintTo(const AnotherWriterCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyMeetingAnotherWriter : public Apply, public ::testing::WithParamInterface<AnotherWriterCase> {
public:
    // Kept in the fixture so that the handle outlives the pane callback that starts the edit. It
    // stays empty in the case that writes the catalog directly.
    std::optional<TaskHandle<void>> edit;
    // Limits the hook to one write, however often a pane reports verifying. It is set before the
    // write starts, so a report during the write cannot begin another.
    bool written = false;
};

TEST_P(ApplyMeetingAnotherWriter, SaysTheWindowsArePlacedWhyTheirPlacesWereNotSavedAndThatApplyingAgainSavesThem)
{
    makeScene(1);
    onPaneState = [&](const QUuid&, State state) {
        if (state == State::verifying && !written) {
            written = true;
            GetParam().write(*this);
        }
    };

    const std::vector<QString> failures = apply();

    const WorkspaceDefinition saved = stored();
    // Checked first, and ends the test on a mismatch: unless the stored name is the expected one,
    // the lines below would say nothing about a meeting of two writers.
    ASSERT_EQ(saved.name, GetParam().storedName);
    EXPECT_FALSE(saved.appliedLayout) << "the apply's commit was refused";
    EXPECT_EQ(failures, (std::vector<QString>{QStringLiteral("所有窗口都已放入布局位置。"), GetParam().line}))
        << "what happened and what to do, without the Scene's identifier or the error's code";
    EXPECT_EQ(coordinator->status(definition.workspaceID),
              WorkspaceRuntimeStatus::partial(failures[0] + QStringLiteral("；") + failures[1]));
    // Placing and saving are judged apart: the pane and the frame show success although the status
    // is partial.
    EXPECT_EQ(pane(0), State::arranged);
    EXPECT_EQ(frameOf(0), tilesAsWindowFrames()[0]);

    // What the words advise: applying again saves where the window is.
    onPaneState = nullptr;
    // With the hook cleared nothing competes with this commit, so it goes through.
    EXPECT_TRUE(apply().empty());
    ASSERT_TRUE(stored().appliedLayout);
    // The second apply saves its layout on top of the other writer's content; the name would
    // differ here if it had put back the definition the test started with.
    EXPECT_EQ(stored().name, GetParam().storedName);
}

INSTANTIATE_TEST_SUITE_P(
    Apply, ApplyMeetingAnotherWriter,
    ::testing::Values(
        AnotherWriterCase{"ThisScene",
                          [](ApplyMeetingAnotherWriter& test) {
                              // Started on the test's own loop, and through the same repository
                              // object the test reads the Scene from.
                              test.edit.emplace(spawn(test.loop.executor(), editScene(test.repository, test.definition)));
                          },
                          QStringLiteral("Edited elsewhere"),
                          QStringLiteral("窗口的位置没有保存到这个 Scene：另一个程序或另一个 Sorvan 副本同时更改了这个 Scene。再次应用"
                                         "这个 Scene，即可按它现在的内容排列窗口并保存窗口的位置。")},
        AnotherWriterCase{"TheCatalogFile",
                          [](ApplyMeetingAnotherWriter& test) {
                              // Another copy of the program commits the catalog as it holds it.
                              WorkspaceCatalogDocument theirs =
                                  WorkspaceRepository::decodeDocument(test.catalogStorage->load().value());
                              // Only the catalog's revision number changes. The Scenes inside stay
                              // as they were, which is why this case expects the name "Scene 1"
                              // after the write.
                              ++theirs.catalogRevision;
                              // Goes to the storage itself and not through the repository's apply,
                              // so the repository has to find out about the change from what is
                              // stored.
                              test.catalogStorage->writeFromOutside(WorkspaceRepository::encode(theirs.toJson()));
                          },
                          QStringLiteral("Scene 1"),
                          QStringLiteral("窗口的位置没有保存到这个 Scene：另一个程序或另一个 Sorvan 副本同时更改了 Scene 清单。它的更改"
                                         "已载入；再次应用这个 Scene 即可保存窗口的位置。")}),
    [](const ::testing::TestParamInfo<AnotherWriterCase>& info) { return std::string(info.param.name); });

TEST_F(Apply, AnApplicationThatKeepsAWiderWindowConvergesThroughTheFitPasses)
{
    makeScene(2);
    // The first application never makes its window narrower than 900 pt; its tile is 720.
    sim().desktop().updateWindow(members[0].window.number,
                                 [](sim::SimWindow& w) { w.minimumSize = WorkspaceSize{900, 0}; });
    LogCapture log;

    EXPECT_TRUE(apply().empty());
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::open());
    const std::vector<WorkspaceRect> tiles = tilesAsWindowFrames();
    // The tiles are those of the plain layout, 720 pt each, so the expected widths are written
    // out: the first window keeps 900, and the second gets what is left of 1440, which is 540,
    // starting at x = 900.
    EXPECT_EQ(frameOf(0), (WorkspaceRect{tiles[0].origin, {900, tiles[0].height()}}));
    EXPECT_EQ(frameOf(1), (WorkspaceRect{{900, tiles[1].minY()}, {540, tiles[1].height()}})) << "re-tiled beside it";
    // The first pass counts from zero and finds one window larger than its tile.
    EXPECT_TRUE(log.texts(lcWorkspaceApply()).contains(QStringLiteral("fit pass=0 oversized=1")));
    const WorkspaceDefinition saved = stored();
    ASSERT_TRUE(saved.appliedLayout);
    // The saved layout is the one fitted to the windows, not the plain one with 720 pt for each
    // member.
    EXPECT_EQ(saved.appliedLayout->frames.at(leaf(1)).width(), 540);
}

TEST_F(Apply, AMinimisedWindowIsRestoredAndLaidIntoItsTile)
{
    makeScene(1);
    sim().desktop().setWindowMinimized(members[0].window.number, true);

    EXPECT_TRUE(apply().empty());
    // The restoring is checked by itself, since the frame alone does not show whether the window
    // is still minimised.
    EXPECT_FALSE(sim().desktop().window(members[0].window.number)->minimized);
    EXPECT_EQ(frameOf(0), tilesAsWindowFrames()[0]);
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::open());
}

TEST_F(Apply, SwitchingTheLanguageMidwayDoesNotMakeTheDesktopLookChanged)
{
    makeScene(2);
    // The switch comes after the apply has begun, so what it read of the desktop before and what
    // it reads after fall under different languages.
    onPaneState = [&](const QUuid& tile, State state) {
        if (tile == leaf(0) && state == State::arranging) {
            Localization::shared().setResolved(AppLanguage::english);
        }
    };

    const std::vector<QString> failures = apply();
    // The language is shared by the whole process. It is set back before the first check, because
    // other tests compare Chinese texts and would fail if English stayed in effect.
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);

    EXPECT_TRUE(failures.empty()) << (failures.empty() ? std::string() : failures.front().toStdString());
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::open());
    // Also proves that the switch took hold while the apply was still running; otherwise the clean
    // result above would show nothing.
    EXPECT_EQ(progress.last(), QStringLiteral("Verifying the layout…")) << "texts follow the language in effect";
    const std::vector<WorkspaceRect> tiles = tilesAsWindowFrames();
    EXPECT_EQ(frameOf(1), tiles[1]);
}

} // namespace
} // namespace sorvan::test
