/*
 * Checks that a frame write is refused when the window is minimised or its application hidden.
 * verifyDisplayState runs the caller's checkpoint first, if there is one, and reads the two states
 * afterwards, so a change made during the checkpoint is still noticed. applyFrame goes through the
 * same check ahead of its writes, which the tests observe by counting checkpoint runs or by acting
 * on a chosen run. The remaining tests cover errors and cancellation around the checkpoint, and a
 * checkpoint that itself calls back into the actor.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
namespace Attribute = platform::AXAttribute;

// The display-state check before frame writes, alone and inside applyFrame.
class DisplayState : public OneWindowTest {
protected:
    void SetUp() override
    {
        OneWindowTest::SetUp();
        runs = 0;
    }

    // A checkpoint that counts its runs and, on the run numbered `act`, does `action` first.
    WorkspaceCheckpoint counting(int act = 0, std::function<void()> action = {})
    {
        // The captures live in the closure, not in the coroutine's frame, so the checkpoint object
        // must outlive the task it returns.
        return [this, act, action]() -> Task<void> {
            ++runs;
            // Runs are numbered from 1, so the default act of 0 never matches and the empty
            // default action is never called.
            if (runs == act) {
                action();
            }
            co_return;
        };
    }


    int runs = 0;
};

struct StateCase {
    const char* name;
    bool minimized;
    bool hidden;
    QString detail;  // empty: passes
};

// Lets googletest print the case by name in a failure report.
void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplayStates : public DisplayState, public ::testing::WithParamInterface<StateCase> {};

TEST_P(DisplayStates, PassAVisibleWindowAndRefuseAMinimisedOrHiddenOne)
{
    const StateCase& c = GetParam();
    sim().desktop().setWindowMinimized(window.number, c.minimized);
    sim().desktop().setApplicationHidden(app.pid, c.hidden);
    LogCapture log;
    if (c.detail.isEmpty()) {
        loop.runTask(access->verifyDisplayState(id, counting()));
        // Leaving out the checkpoint does not leave out the check; the refusing branch shows the
        // same by expecting an equal error.
        loop.runTask(access->verifyDisplayState(id, std::nullopt));
        EXPECT_TRUE(log.records().empty());
    } else {
        const auto error = failureOf<WorkspaceControlError>(access->verifyDisplayState(id, counting()));
        EXPECT_EQ(error, WorkspaceControlError(QStringLiteral("写入窗口位置前核验"), applicationOf(app), 1, c.detail));
        // Compared before the second refusal is provoked, so the list holds a single line, the
        // full description of the first error.
        EXPECT_EQ(log.texts(lcWorkspaceControl()), QStringList{error.errorDescription()});
        EXPECT_EQ(failureOf<WorkspaceControlError>(access->verifyDisplayState(id, std::nullopt)), error);
    }
    // Either branch calls twice but passes the counting checkpoint once.
    EXPECT_EQ(runs, 1);
    // The check only reads: it does not bring a minimised or hidden window back.
    EXPECT_EQ(calls(QStringLiteral("AXUIElementSetAttributeValue")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayStates,
    ::testing::Values(StateCase{"visible", false, false, {}},
                      StateCase{"minimised", true, false, QStringLiteral("窗口显示状态已变化；minimized=true，hidden=false")},
                      StateCase{"hidden", false, true, QStringLiteral("窗口显示状态已变化；minimized=false，hidden=true")},
                      StateCase{"both", true, true, QStringLiteral("窗口显示状态已变化；minimized=true，hidden=true")}),
    CaseName());

TEST_F(DisplayState, TheCheckpointRunsFirstAndItsErrorPassesUnchanged)
{
    const WorkspaceCheckpoint stopping = []() -> Task<void> {
        throw Stop();
        // Unreachable, but without it the lambda would be a plain function that throws when
        // called, not a coroutine whose task carries the exception.
        co_return;
    };
    EXPECT_THROW(loop.runTask(access->verifyDisplayState(id, stopping)), Stop);
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyAttributeValue")), 0) << "nothing read after the checkpoint threw";

    // A cancelled caller stops before its checkpoint runs.
    auto handle = spawn(loop.executor(), access->verifyDisplayState(id, counting()));
    // The loop does not run between spawn and cancel, so the task meets the cancellation at its
    // very start.
    handle.cancel();
    loop.runUntilIdle();
    EXPECT_THROW(handle.result(), CancellationError);
    EXPECT_EQ(runs, 0);
}

TEST_F(DisplayState, AFailedReadIsTheReadsError)
{
    sim::SimElementScript script;
    // A state that cannot be read counts neither as visible nor as minimised: the error keeps the
    // read's own operation and AX code instead of reporting a changed state.
    script.readErrors[Attribute::minimized] = platform::AXErrorCode::cannotComplete;
    sim().desktop().scriptWindowElement(window.number, script);
    const auto error = failureOf<WorkspaceControlError>(access->verifyDisplayState(id, counting()));
    EXPECT_EQ(error.operation, QStringLiteral("读取窗口最小化状态"));
    EXPECT_EQ(error.rawAXError, platform::AXErrorCode::cannotComplete);
}

struct CheckCase {
    const char* name;
    std::optional<WorkspaceRect> current;
    WorkspacePoint positionOffset;
    // Equals the number of writes expected, as one checkpoint runs ahead of each.
    int checkpoints;
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class CheckedFrameWrites : public DisplayState, public ::testing::WithParamInterface<CheckCase> {};

// Position and size make two runs, and a known size leaves one. With an offset of 3 the origin
// lands at 13 instead of 10, outside the poll's tolerance, so the position is written a second
// time and the count reaches three.
TEST_P(CheckedFrameWrites, ApplyFrameChecksBeforeEachWriteItMakes)
{
    const CheckCase& c = GetParam();
    sim::SimFrameBehaviour behaviour;
    behaviour.positionOffset = c.positionOffset;
    sim().desktop().setFrameBehaviour(window.number, behaviour);
    loop.runTask(access->applyFrame(id, {10, 40, 500, 350}, c.current, counting()));
    EXPECT_EQ(runs, c.checkpoints);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckedFrameWrites,
                         ::testing::Values(CheckCase{"position and size", std::nullopt, {}, 2},
                                           CheckCase{"size known: position only", WorkspaceRect{0, 0, 500, 350}, {}, 1},
                                           CheckCase{"position written twice", std::nullopt, {3, 0}, 3}),
                         CaseName());

TEST_F(DisplayState, AWindowMinimisedAfterThePositionWriteIsNotResized)
{
    // Run 2 is the checkpoint ahead of the size write. Minimising there shows that the state is
    // read after the checkpoint; a read before it would let the resize through.
    const auto minimise = [this] { sim().desktop().setWindowMinimized(window.number, true); };
    const auto error = failureOf<WorkspaceControlError>(
        access->applyFrame(id, {10, 40, 500, 350}, std::nullopt, counting(2, minimise)));
    EXPECT_EQ(error.detail, QStringLiteral("窗口显示状态已变化；minimized=true，hidden=false"));
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, (WorkspaceRect{10, 40, 400, 300})) << "the position stays";
    EXPECT_EQ(writes(Attribute::size), 0);
}

TEST_F(DisplayState, ACheckpointThatThrowsStopsTheWriteUnchanged)
{
    const WorkspaceCheckpoint stopping = [this]() -> Task<void> {
        ++runs;
        // The first run lets the position write pass; the second stops the size write. The
        // exception reaches the caller as thrown, and the position already written is not undone.
        if (runs == 2) {
            throw Stop();
        }
        co_return;
    };
    EXPECT_THROW(loop.runTask(access->applyFrame(id, {10, 40, 500, 350}, std::nullopt, stopping)), Stop);
    EXPECT_EQ(writes(Attribute::position), 1);
    EXPECT_EQ(writes(Attribute::size), 0);
}

// While applyFrame waits for its checkpoint on the main actor, the actor serves others: here
// the checkpoint itself issues a token and resizes another window through it.
TEST_F(DisplayState, ACheckpointMayCallIntoTheActor)
{
    const sim::SimWindow other = sim().openWindow(app, {600, 100, 300, 200});
    const platform::AccessibilityElement otherElement = sim().windowElement(other);
    std::optional<WorkspaceWindowID> otherID;
    const WorkspaceCheckpoint reentering = [&]() -> Task<void> {
        // The checkpoint runs again ahead of the outer size write. The guard makes that run do
        // nothing, so the other window gets one token and one resize.
        if (!otherID) {
            auto body = [&](WorkspaceWindowAccess& a) { return a.windowID(otherElement, applicationOf(app), app.pid); };
            // Tokens are issued on the actor, so this waits for a turn there. If the outer
            // applyFrame held the actor during its checkpoint, the two would wait for each other
            // forever.
            otherID = co_await access->isolated(std::move(body));
            const WorkspaceRect frame{600, 100, 320, 220};
            // Without a checkpoint of its own, the inner call cannot re-enter this one.
            co_await access->applyFrame(*otherID, frame, std::nullopt, std::nullopt);
        }
    };
    const WorkspaceRect result = loop.runTask(access->applyFrame(id, {10, 40, 500, 350}, std::nullopt, reentering));
    EXPECT_EQ(result, (WorkspaceRect{10, 40, 500, 350}));
    ASSERT_TRUE(otherID);
    // The fixture's window took number 1, so the token issued in the middle of the outer write is
    // the second.
    EXPECT_EQ(otherID->windowID, 2);
    EXPECT_EQ(sim().desktop().window(other.number)->bounds, (WorkspaceRect{600, 100, 320, 220}));
}

} // namespace
} // namespace sorvan::test
