// An apply the person stops, at each stage: a stop, never a member's failure, told with the
// members already in their tiles.
#include "ApplySceneTest.h"

#include "foundation/LogCapture.h"
#include "foundation/TaskHandle.h"
#include "scenes/coordinator/WorkspaceApplyStopped.h"

#include <QRegularExpression>

#include <chrono>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
using State = WorkspaceApplyPaneState;

struct StopCase {
    std::string name;
    // The pane state of the first member at which the person stops the apply; none: while the
    // second member's application has not answered its launch.
    std::optional<State> at;
    std::vector<QString> placed;
    std::vector<QString> notPlaced;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyStop : public ApplySceneTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ApplyStop, IsAStopThatSaysWhichMembersWereInTheirTiles)
{
    const StopCase& c = GetParam();
    makeScene(2);
    if (!c.at) {
        // The second member's application never answers: the apply waits in its preparation.
        sim::SimInstalledApplication silent = installApp(QStringLiteral("com.example.app1"), QStringLiteral("Silent"));
        silent.openNeverAnswers = true;
        sim().desktop().installApplication(silent);
        sim().desktop().terminateProcess(members[1].app.pid);
    }
    onPaneState = [&](const QUuid& tile, State state) {
        if (tile == leaf(0) && c.at && state == *c.at)
            coordinator->cancelApply(definition.workspaceID);
    };
    const LogCapture log;
    const TaskHandle<std::vector<QString>> applying =
        spawn(loop.executor(), coordinator->apply(definition.workspaceID, std::nullopt, nullptr, {}));
    if (!c.at) {
        loop.runFor(500ms);
        ASSERT_TRUE(coordinator->isApplying(definition.workspaceID));
        coordinator->cancelApply(definition.workspaceID);
    }
    loop.runUntilIdle();

    ASSERT_TRUE(applying.isFinished());
    std::optional<WorkspaceApplyStopped> stop;
    try {
        applying.result();
        ADD_FAILURE() << "the apply ended as if it had not been stopped";
    } catch (const WorkspaceApplyStopped& caught) {
        stop = caught;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
    }
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->placed(), c.placed);
    EXPECT_EQ(stop->notPlaced(), c.notPlaced);

    const QStringList lines = log.texts(lcWorkspaceApply());
    const QString expected = QStringLiteral("placed=%1/2").arg(c.placed.size());
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^apply cancelled .* ") + expected + QStringLiteral("$"))).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^member failed|^apply complete|^apply failed"))).isEmpty())
        << "a stop is no failure: " << lines.join(u'\n').toStdString();
    EXPECT_FALSE(coordinator->isApplying(definition.workspaceID));
    EXPECT_FALSE(coordinator->status(definition.workspaceID).isTransient());
    EXPECT_EQ(presentation().dismissals, 1);
    EXPECT_FALSE(stored().appliedLayout) << "a stopped apply commits nothing";
}

// The person stops it the moment its card shows it busy, before its Scene was even read: it
// stops there, moves nothing and leaves the Scene at rest.
class ApplyStopAtOnce : public ApplySceneTest {};

TEST_F(ApplyStopAtOnce, AStopAsTheSceneTurnsBusyStopsIt)
{
    makeScene(2);
    const std::vector<WorkspaceRect> before{frameOf(0), frameOf(1)};
    coordinator->setOnChange([&] {
        if (!coordinator->status(definition.workspaceID).isTransient())
            return;
        auto stop = [](std::shared_ptr<WorkspaceCoordinator> held, QUuid id) -> Task<void> {
            held->cancelApply(id);
            co_return;
        };
        spawn(loop.executor(), stop(coordinator, definition.workspaceID));
    });
    const LogCapture log;
    const TaskHandle<std::vector<QString>> applying =
        spawn(loop.executor(), coordinator->apply(definition.workspaceID, std::nullopt, nullptr, {}));
    loop.runUntilIdle();

    ASSERT_TRUE(applying.isFinished());
    try {
        applying.result();
        ADD_FAILURE() << "the apply went on as if it had not been stopped";
    } catch (const WorkspaceApplyStopped& stop) {
        EXPECT_TRUE(stop.placed().empty());
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
    }
    // Logged as every other stop is.
    EXPECT_EQ(log.texts(lcWorkspaceApply()).filter(QRegularExpression(QStringLiteral("^apply cancelled .*placed=0"))).size(), 1)
        << log.texts(lcWorkspaceApply()).join(u'\n').toStdString();
    EXPECT_EQ(frameOf(0), before[0]);
    EXPECT_EQ(frameOf(1), before[1]);
    EXPECT_FALSE(coordinator->isApplying(definition.workspaceID));
    EXPECT_FALSE(coordinator->status(definition.workspaceID).isTransient());
    EXPECT_FALSE(stored().appliedLayout);
}

// The person stopped it between asking for it and its start, before a stop could reach the
// coordinator: it starts nothing, says so as a stop and leaves the Scene as it was.
TEST_F(ApplyStopAtOnce, AStopBeforeItsStartStartsNothing)
{
    makeScene(2);
    const std::vector<WorkspaceRect> before{frameOf(0), frameOf(1)};
    int changes = 0;
    coordinator->setOnChange([&] { ++changes; });
    const LogCapture log;
    const TaskHandle<std::vector<QString>> applying = spawn(
        loop.executor(), coordinator->apply(definition.workspaceID, std::nullopt, nullptr, {}, [] { return true; }));
    loop.runUntilIdle();

    ASSERT_TRUE(applying.isFinished());
    try {
        applying.result();
        ADD_FAILURE() << "the apply went on as if it had not been stopped";
    } catch (const WorkspaceApplyStopped& stop) {
        EXPECT_TRUE(stop.placed().empty());
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
    }
    EXPECT_EQ(log.texts(lcWorkspaceApply()).filter(QRegularExpression(QStringLiteral("^apply cancelled "))).size(), 1);
    EXPECT_EQ(frameOf(0), before[0]);
    EXPECT_EQ(frameOf(1), before[1]);
    EXPECT_TRUE(presentations.empty()) << "nothing is shown for an apply that never started";
    EXPECT_EQ(changes, 0) << "the Scene never turned busy";
    EXPECT_FALSE(coordinator->isApplying(definition.workspaceID));
    EXPECT_FALSE(coordinator->status(definition.workspaceID).isTransient());
}

// The program quits while the apply waits on an application that never answers its launch: the
// log says the apply was stopped, and by the quit, before the program ends.
TEST_F(ApplyStopAtOnce, AQuitStopsAnApplyWaitingOnAnApplicationThatNeverAnswersAndSaysSo)
{
    makeScene(2);
    sim::SimInstalledApplication silent = installApp(QStringLiteral("com.example.app1"), QStringLiteral("Silent"));
    silent.openNeverAnswers = true;
    sim().desktop().installApplication(silent);
    sim().desktop().terminateProcess(members[1].app.pid);
    const TaskHandle<std::vector<QString>> applying =
        spawn(loop.executor(), coordinator->apply(definition.workspaceID, std::nullopt, nullptr, {}));
    loop.runFor(500ms);
    ASSERT_TRUE(coordinator->isApplying(definition.workspaceID));
    const LogCapture log;

    coordinator->stopAppliesForQuit();

    // Said at once: a quitting program may not run the cancelled apply again.
    EXPECT_EQ(log.texts(lcWorkspaceApply()),
              QStringList{QStringLiteral("apply cancelled workspace=%1 reason=quit")
                              .arg(definition.workspaceID.toString(QUuid::WithoutBraces))});
    loop.runUntilIdle();
    EXPECT_TRUE(applying.isFinished());
    EXPECT_FALSE(coordinator->isApplying(definition.workspaceID));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ApplyStop,
    ::testing::Values(
        StopCase{"WhileAnApplicationHasNotAnswered", std::nullopt, {},
                 {QStringLiteral("com.example.app0"), QStringLiteral("Silent")}},
        StopCase{"AsTheFirstIsArranged", State::arranging, {},
                 {QStringLiteral("com.example.app0"), QStringLiteral("com.example.app1")}},
        StopCase{"AfterTheFirstIsPlaced", State::verifying, {QStringLiteral("com.example.app0")},
                 {QStringLiteral("com.example.app1")}},
        StopCase{"WhileVerifying", State::arranged, {QStringLiteral("com.example.app0"), QStringLiteral("com.example.app1")},
                 {}}),
    CaseName());

} // namespace
} // namespace sorvan::test
