/*
 * Runs moveWindowToSpace against a simulated desktop and a virtual clock, and checks the verdict,
 * the diagnostics, the native calls made and the virtual time spent. MoveBench joins the
 * simulator, one window and the event loop; a test scripts the simulator first, then starts the
 * move, and time passes only while the loop is run. The tests follow the move in its own order:
 * topology, ownership and Spaces of the window, submission through the bridge, then repeated reads
 * until the window is seen on the target. Each refusal is checked together with the calls that
 * must not have happened by then.
 */
#include "SpaceAccessTestSupport.h"

#include "foundation/MainExecutor.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"

#include <chrono>
#include <functional>
#include <stdexcept>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
namespace fn = platform::PrivateWindowServerFunctions;
using Read = WorkspaceSpaceRead<bool>;

// Its call count tells how often the move asked for the window's Spaces: once before submitting,
// then once for each verification read.
const QString spaceReads = fn::copySpacesForWindowsName;
// Counted to show that a refused target costs no window lookup either.
const QString descriptionReads = QStringLiteral("CGWindowListCreateDescriptionFromArray");
// The move's own closing diagnostic when the bridge fails; it follows the bridge's diagnostic,
// which carries the cause.
const QString notSubmitted = QStringLiteral("移动未能提交");

// A clock that cancels the move as its pause begins and lets the pause end at once, so that
// the move sees the cancellation at its next check rather than inside a pause.
class CancellingClock final : public Clock {
public:
    explicit CancellingClock(Clock& time) : time_(time) {}
    // Runs at the start of each sleep. It may stay empty, and it can be set after the move has
    // been started, because a handle to cancel exists only then.
    std::function<void()> onSleep;

    QDateTime now() const override { return time_.now(); }
    double uptime() const override { return time_.uptime(); }
    // Ignores the duration and awaits nothing, so virtual time stands still and the move goes on
    // to its next check with the callback already run.
    Task<void> sleep(std::chrono::nanoseconds) override
    {
        if (onSleep) {
            onSleep();
        }
        co_return;
    }

private:
    Clock& time_;
};

// One simulated desktop with a window of an application on Space 1 (display 1 holds Spaces
// 1 and 2, display 2 Space 3), and a virtual-time loop that is the main actor.
class MoveBench {
public:
    // Opens the window for the first process; the second exists only to supply a pid that does not
    // own the window.
    MoveBench()
        : sim(sim::SimDesktopHarness::twoDisplaysWithMenuBar())
        , app(sim.launchApp(QStringLiteral("com.example.notes")))
        , other(sim.launchApp(QStringLiteral("com.example.mail")))
        , window(sim.openWindow(app, {100, 100, 400, 300}))
    {
        // A fixed batch lets tests compare the id and time that come back in a read with what was
        // passed in.
        batch.id = QUuid::fromString(QStringLiteral("0B3E8F10-2C4D-4E5F-9A0B-1C2D3E4F5A6B"));
        batch.observedAt = QDateTime::fromSecsSinceEpoch(1'797'000'000, Qt::UTC);
    }

    // Builds the access on the first call and keeps it, so a script that changes which symbols can
    // be loaded has to run before the first move.
    const WorkspaceSpaceAccess& access()
    {
        if (!access_) {
            access_.emplace(WorkspaceSpaceNativeSymbols::load(sim.loader()), sim.system());
        }
        return *access_;
    }

    // Spawns the move without running the loop, which leaves the caller room to cancel it or close
    // the window at a chosen moment. By default the pid is the window's true owner, the clock is
    // the loop's virtual one and the read limit is the production constant.
    TaskHandle<Read> start(std::uint64_t target, std::optional<std::int32_t> pid = std::nullopt, Clock* clock = nullptr,
                           int readLimit = WorkspaceSpaceAccess::moveVerificationReads)
    {
        return spawn(loop.executor(), access().moveWindowToSpace(main, clock ? *clock : loop.clock(), window.number,
                                                                 WorkspaceSpaceID{target}, pid.value_or(app.pid),
                                                                 batch, readLimit));
    }

    // Runs a move to its end. ASSERT macros cannot be used in a function that returns a value, so
    // an unfinished task is recorded as a failure and an empty Read is returned instead of asking
    // for a missing result.
    Read move(std::uint64_t target, std::optional<std::int32_t> pid = std::nullopt)
    {
        const auto handle = start(target, pid);
        loop.runUntilIdle();
        EXPECT_TRUE(handle.isFinished());
        return handle.isFinished() ? handle.result() : Read{};
    }

    // Looks at the simulator's own record instead of going through the access, so it adds nothing
    // to the read counts that tests compare.
    std::set<std::uint64_t> windowSpaces() { return sim.desktop().window(window.number)->spaces; }
    int calls(const QString& function) { return sim.desktop().callCount(function); }

    // Members are constructed in this order: the processes and the window come out of sim, and
    // main takes its executor from loop, so sim and loop must stay ahead of what uses them.
    sim::SimDesktopHarness sim;
    sim::SimProcess app;
    sim::SimProcess other;
    sim::SimWindow window;
    WorkspaceSpaceReadBatch batch;
    VirtualLoop loop;
    MainExecutor main{loop.executor()};

private:
    // Declared last and therefore destroyed first, while the simulator it was built on still
    // exists.
    std::optional<WorkspaceSpaceAccess> access_;
};

// Keeps the order of the diagnostics, so comparing the whole list checks their number and sequence
// as well as their wording.
QStringList details(const Read& read)
{
    QStringList texts;
    for (const WorkspaceSpaceDiagnostic& diagnostic : read.diagnostics) {
        texts << diagnostic.detail;
    }
    return texts;
}

class MoveWindowToSpace : public ::testing::Test {
protected:
    MoveBench bench;
};

// Traces a normal move: the verification reads at 0 and 50 ms still see Space 1 and the one at 100
// ms sees Space 2. That makes two pauses and, with the read before submission, four reads.
TEST_F(MoveWindowToSpace, MovesAWindowInTheBackgroundAndSeesItArriveOnTheThirdRead)
{
    bench.sim.spaceBridge().setMoveBehaviour({.readsBeforeApplied = 2, .landsOn = std::nullopt, .rawResult = -7});
    const Read read = bench.move(2);
    EXPECT_EQ(read.value, true) << details(read).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(read.diagnostics.empty()) << "a negative raw result is no failure by itself";
    EXPECT_EQ(read.batch, bench.batch);
    EXPECT_EQ(bench.windowSpaces(), (std::set<std::uint64_t>{2}));
    EXPECT_EQ(bench.loop.clock().elapsed(), 100ms) << "two pauses of 50 ms";
    EXPECT_EQ(bench.calls(spaceReads), 1 + 3) << "one read before, three to verify";
    // The list holds one entry although three reads were needed: waiting repeats the read, not the
    // submission.
    EXPECT_EQ(bench.sim.spaceBridge().submissions(),
              (std::vector<sim::SimSpaceBridge::Submission>{{{bench.window.number}, 2}}));
}

// A window already on exactly the target counts as success without a diagnostic, while several
// Spaces or none are refused even if the target is among them. No time passes, as verification
// never begins.
TEST_F(MoveWindowToSpace, RefusesAWindowThatIsNotOnExactlyOneOtherSpaceWithoutSubmitting)
{
    // An unusable bridge shows that a window already in place needs no bridge at all.
    bench.sim.objectRuntime().removeClass(SorvanSpaceBridge::operationClassName);
    struct Case {
        const char* name;
        std::set<std::uint64_t> spaces;
        std::uint64_t target;
        bool value;
        QStringList details;
    };
    // The refusal lists the Spaces found in ascending order, so the set written as {2, 1} appears
    // as [1, 2].
    const Case cases[] = {
        {"already on exactly the target", {1}, 1, true, {}},
        {"on two Spaces, one of them the target", {2, 1}, 2, false,
         {QStringLiteral("窗口不属于唯一桌面，未提交；实际桌面=[1, 2]")}},
        {"on no Space", {}, 2, false, {QStringLiteral("窗口不属于唯一桌面，未提交；实际桌面=[]")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the starting point anew for each case, as all of them share one window. The
        // submissions checked after the loop therefore cover the three moves together.
        bench.sim.desktop().setWindowSpaces(bench.window.number, c.spaces);
        const Read read = bench.move(c.target);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(details(read), c.details);
    }
    EXPECT_TRUE(bench.sim.spaceBridge().submissions().empty());
    EXPECT_EQ(bench.loop.clock().elapsed(), 0ms);
}

// A full-screen Space that exists and an id that does not are refused with the same text. The zero
// counts after the loop prove that the target is checked before the window's owner or Spaces are
// looked up.
TEST_F(MoveWindowToSpace, RefusesATargetThatIsNoOrdinaryDesktopBeforeReadingTheWindow)
{
    const sim::SimSpace fullScreen = bench.sim.desktop().addSpace(2, sim::SimSpaceType::fullscreen);
    // Both elements must have one type for the braced list to be deduced, hence the spelled-out
    // std::uint64_t.
    for (const std::uint64_t target : {fullScreen.id, std::uint64_t{99}}) {
        SCOPED_TRACE(target);
        const Read read = bench.move(target);
        EXPECT_EQ(read.value, false);
        ASSERT_EQ(read.diagnostics.size(), 1u);
        const WorkspaceSpaceDiagnostic& diagnostic = read.diagnostics.front();
        EXPECT_EQ(diagnostic.operation, QStringLiteral("后台移动窗口到桌面"));
        EXPECT_EQ(diagnostic.domain, QStringLiteral("SorvanSpaceMove"));
        EXPECT_EQ(diagnostic.code, std::nullopt);
        EXPECT_EQ(diagnostic.detail, QStringLiteral("目标普通桌面已不存在或类型不支持"));
        EXPECT_EQ(diagnostic.processIdentifier, bench.app.pid);
        EXPECT_EQ(diagnostic.windowID, bench.window.number);
        EXPECT_EQ(diagnostic.spaceIDs, (std::vector<WorkspaceSpaceID>{{target}}));
        EXPECT_EQ(diagnostic.batchID, bench.batch.id);
        EXPECT_EQ(diagnostic.osVersion, bench.sim.desktop().snapshot().osVersion);
    }
    EXPECT_EQ(bench.calls(spaceReads), 0);
    EXPECT_EQ(bench.calls(descriptionReads), 0);

    // The same access has already handled two requests with a valid connection, so this failure
    // also shows that the connection is not remembered from them.
    bench.sim.desktop().setConnectionID(0);
    const Read noTopology = bench.move(2);
    EXPECT_EQ(noTopology.value, false);
    EXPECT_EQ(details(noTopology), QStringList{QStringLiteral("SLSMainConnectionID 返回 0")})
        << "without a topology the topology read's diagnostics stand alone";
}

// Places the first cancellation check: after the single topology read and before the window's
// Spaces are read.
TEST_F(MoveWindowToSpace, ACancelledTaskReadsTheTopologyButSubmitsNothing)
{
    const auto handle = bench.start(2);
    // Cancelling does not remove the task. It still starts when the loop runs and ends itself at
    // its first check.
    handle.cancel();
    bench.loop.runUntilIdle();
    ASSERT_TRUE(handle.isFinished());
    EXPECT_EQ(handle.result().value, false);
    EXPECT_EQ(details(handle.result()), QStringList{QStringLiteral("移动已取消，未提交")});
    EXPECT_EQ(bench.calls(fn::copyManagedDisplaySpacesName), 1);
    EXPECT_EQ(bench.calls(spaceReads), 0);
    EXPECT_TRUE(bench.sim.spaceBridge().submissions().empty());
}

// Passes the pid of the second process for a window of the first. The ownership check reports the
// actual owner, and the move then adds that it could not establish the window's Spaces.
TEST_F(MoveWindowToSpace, TheWindowMustBelongToTheGivenProcessBeforeAnythingIsSubmitted)
{
    const Read read = bench.move(2, bench.other.pid);
    EXPECT_EQ(read.value, false);
    EXPECT_EQ(details(read), (QStringList{QStringLiteral("窗口所属进程未通过核对；实际=differentProcess(actualPID: %1)")
                                              .arg(bench.app.pid),
                                          QStringLiteral("移动前无法核对窗口桌面归属")}));
    EXPECT_TRUE(bench.sim.spaceBridge().submissions().empty());
}

// Whether the bridge is unusable from the start or fails on this one submission, the move ends
// with two diagnostics, the bridge's and then its own, and the window stays on Space 1.
TEST_F(MoveWindowToSpace, AnUnusableBridgeOrAFailedSubmissionEndsTheMove)
{
    struct Case {
        const char* name;
        std::function<void(MoveBench&)> script;
        QString bridgeDetail;
        bool aboutTheWindow;  // a submission failure names the window; the bridge's own state does not
    };
    const Case cases[] = {
        {"SkyLight lacks the perform function",
         [](MoveBench& b) {
             // Replaces the whole list of loaded images with a single SkyLight image that lacks
             // the function. It has to happen before the bench builds its access.
             b.sim.loadedImages().setImages({sim::SimSpaceBridge::skyLightImage(false).loaded(
                 SorvanSpaceBridge::skyLightImagePath, sim::SimSpaceBridge::skyLightSlide)});
         },
         QStringLiteral("SkyLight 本地符号 SLSPerformAsynchronousBridgedWindowManagementOperation 不可用"), false},
        {"the perform function raises",
         [](MoveBench& b) {
             b.sim.spaceBridge().raiseInPerform(std::make_exception_ptr(platform::ObjectRuntimeException(
                 QStringLiteral("NSInvalidArgumentException"), QStringLiteral("no such Space"), std::nullopt)));
         },
         QStringLiteral("Objective-C exception name=NSInvalidArgumentException; reason=no such Space; userInfo=(null)"),
         true},
        {"a foreign exception", [](MoveBench& b) {
             b.sim.spaceBridge().raiseInInitialiser(std::make_exception_ptr(std::logic_error("broken")));
         },
         QStringLiteral("unexpected exception: broken"), true},
        {"the initialiser returns nil", [](MoveBench& b) { b.sim.spaceBridge().setInitialiserReturnsNil(true); },
         QStringLiteral("SLSBridgedMoveWindowsToManagedSpaceOperation 初始化返回 nil"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each case, so that neither a scripted failure nor a call count carries
        // over to the next.
        MoveBench fresh;
        c.script(fresh);
        const Read read = fresh.move(2);
        EXPECT_EQ(read.value, false);
        ASSERT_EQ(read.diagnostics.size(), 2u);
        const WorkspaceSpaceDiagnostic& bridge = read.diagnostics[0];
        EXPECT_EQ(bridge.domain, QStringLiteral("SkyLightBridge"));
        EXPECT_EQ(bridge.detail, c.bridgeDetail);
        EXPECT_EQ(bridge.operation, QStringLiteral("后台移动窗口到桌面"));
        EXPECT_EQ(bridge.processIdentifier.has_value(), c.aboutTheWindow);
        EXPECT_EQ(bridge.windowID.has_value(), c.aboutTheWindow);
        EXPECT_EQ(bridge.spaceIDs, (std::vector<WorkspaceSpaceID>{{2}}));
        EXPECT_EQ(read.diagnostics[1].domain, QStringLiteral("SorvanSpaceMove"));
        EXPECT_EQ(read.diagnostics[1].detail, notSubmitted);
        EXPECT_EQ(fresh.windowSpaces(), (std::set<std::uint64_t>{1}));
        // The single read is the one made before submission.
        EXPECT_EQ(fresh.calls(spaceReads), 1) << "nothing to verify";
    }
}

// Forty reads have 39 pauses between them, so the wait takes 39 * 50 = 1950 ms. Arriving on a
// wrong Space does not shorten it: the move keeps reading until the limit and then names the
// Spaces seen last.
TEST_F(MoveWindowToSpace, GivesUpAfterFortyReadsTwoSecondsApartInAll)
{
    struct Case {
        const char* name;
        // Empty means the requested Space.
        std::optional<std::uint64_t> landsOn;
        // The number of reads that still see the old Space; 0 applies the move at once, empty
        // means it is never applied.
        std::optional<int> readsBeforeApplied;
        QString detail;
    };
    const Case cases[] = {
        {"the move never lands", std::nullopt, std::nullopt,
         QStringLiteral("移动已提交但未观察到目标桌面；原始返回=-7；最后桌面=[1]")},
        {"the window lands on another Space", 3, 0, QStringLiteral("移动已提交但未观察到目标桌面；原始返回=-7；最后桌面=[3]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveBench fresh;
        fresh.sim.spaceBridge().setMoveBehaviour(
            {.readsBeforeApplied = c.readsBeforeApplied, .landsOn = c.landsOn, .rawResult = -7});
        const Read read = fresh.move(2);
        EXPECT_EQ(read.value, false);
        EXPECT_EQ(details(read), QStringList{c.detail});
        EXPECT_EQ(fresh.calls(spaceReads), 1 + 40);
        EXPECT_EQ(fresh.loop.clock().elapsed(), 39 * 50ms);
    }
}

// A limit of 0 acts as 1: one read before submission and one to verify make two, and with no
// second verification read there is no pause.
TEST_F(MoveWindowToSpace, AReadLimitBelowOneStillReadsOnce)
{
    bench.sim.spaceBridge().setMoveBehaviour({.readsBeforeApplied = std::nullopt, .landsOn = std::nullopt, .rawResult = 0});
    const auto handle = bench.start(2, std::nullopt, nullptr, 0);
    bench.loop.runUntilIdle();
    EXPECT_EQ(details(handle.result()),
              QStringList{QStringLiteral("移动已提交但未观察到目标桌面；原始返回=0；最后桌面=[1]")});
    EXPECT_EQ(bench.calls(spaceReads), 2);
    EXPECT_EQ(bench.loop.clock().elapsed(), 0ms);
}

// Reads happen at 0 and 50 ms, the window closes at 60 ms, and the pause runs on to 100 ms. The
// third read then finds no window and ends the move at once instead of using up the remaining
// reads.
TEST_F(MoveWindowToSpace, AWindowThatClosesWhileBeingVerifiedEndsInAFailedRead)
{
    bench.sim.spaceBridge().setMoveBehaviour({.readsBeforeApplied = std::nullopt, .landsOn = std::nullopt, .rawResult = 5});
    const auto handle = bench.start(2);
    bench.loop.runFor(60ms);  // two reads, now in the second pause
    bench.sim.desktop().closeWindow(bench.window.number);
    bench.loop.runUntilIdle();
    ASSERT_TRUE(handle.isFinished());
    EXPECT_EQ(handle.result().value, false);
    EXPECT_EQ(details(handle.result()),
              (QStringList{QStringLiteral("窗口所属进程未通过核对；实际=absent"),
                           QStringLiteral("移动已提交，核验读取失败；原始返回=5")}));
    EXPECT_EQ(bench.loop.clock().elapsed(), 100ms);
}

// The pause would last until 50 ms; ending at 10 ms shows that cancellation interrupts the sleep
// itself. The value is false because the arrival was not confirmed, although the move had been
// submitted.
TEST_F(MoveWindowToSpace, CancellationDuringAPauseEndsTheWaitAtOnce)
{
    bench.sim.spaceBridge().setMoveBehaviour({.readsBeforeApplied = std::nullopt, .landsOn = std::nullopt, .rawResult = 0});
    const auto handle = bench.start(2);
    bench.loop.runFor(10ms);
    handle.cancel();
    bench.loop.runUntilIdle();
    ASSERT_TRUE(handle.isFinished());
    EXPECT_EQ(handle.result().value, false);
    EXPECT_EQ(details(handle.result()), QStringList{QStringLiteral("移动已提交，等待核验中断；原始返回=0；错误=操作已取消")});
    EXPECT_EQ(bench.loop.clock().elapsed(), 10ms);
    EXPECT_EQ(bench.calls(spaceReads), 2);
}

// Covers the other way to notice a cancellation: the pause ends normally and the check before the
// next read finds the task cancelled. The text then names the last known Spaces instead of a sleep
// error, and no third read is made.
TEST_F(MoveWindowToSpace, CancellationSeenBeforeAVerificationReadNamesTheLastSpaces)
{
    bench.sim.spaceBridge().setMoveBehaviour({.readsBeforeApplied = std::nullopt, .landsOn = std::nullopt, .rawResult = 0});
    // The move uses this clock by reference until it finishes, so it must outlive the runUntilIdle
    // call below.
    CancellingClock clock(bench.loop.clock());
    TaskHandle<Read> handle = bench.start(2, std::nullopt, &clock);
    // Still in time, because the move reaches its first pause only once the loop runs. The
    // captured copy of the handle refers to the same task.
    clock.onSleep = [handle] { handle.cancel(); };
    bench.loop.runUntilIdle();
    ASSERT_TRUE(handle.isFinished());
    EXPECT_EQ(details(handle.result()),
              QStringList{QStringLiteral("移动已提交，等待核验时取消；原始返回=0；最后桌面=[1]")});
    EXPECT_EQ(bench.calls(spaceReads), 2);
}

// Asks about the bridge without moving anything. The Space passed in appears only in the
// diagnostic, and no process or window is named because none is involved.
TEST_F(MoveWindowToSpace, BridgeAvailabilityIsAReadWithTheReason)
{
    const Read usable = bench.access().checkBridgeAvailability(WorkspaceSpaceID{2}, bench.batch);
    EXPECT_EQ(usable.value, true);
    EXPECT_TRUE(usable.diagnostics.empty());

    // A second bench is needed because the first has already set up its bridge, and the encoding
    // must be changed before that happens.
    MoveBench broken;
    broken.sim.objectRuntime().setTypeEncoding(SorvanSpaceBridge::operationClassName, SorvanSpaceBridge::initialiserName,
                                               QByteArray("@32@0:8@16I24"));
    const Read unusable = broken.access().checkBridgeAvailability(WorkspaceSpaceID{2}, broken.batch);
    EXPECT_EQ(unusable.value, false);
    ASSERT_EQ(unusable.diagnostics.size(), 1u);
    const WorkspaceSpaceDiagnostic& diagnostic = unusable.diagnostics.front();
    EXPECT_EQ(diagnostic.domain, QStringLiteral("SkyLightBridge"));
    EXPECT_EQ(diagnostic.detail, QStringLiteral("initWithWindows:spaceID: 签名不匹配；实际=@32@0:8@16I24"));
    EXPECT_EQ(diagnostic.processIdentifier, std::nullopt);
    EXPECT_EQ(diagnostic.windowID, std::nullopt);
    EXPECT_EQ(diagnostic.spaceIDs, (std::vector<WorkspaceSpaceID>{{2}}));
    EXPECT_EQ(diagnostic.batchID, broken.batch.id);
}

} // namespace
} // namespace sorvan::test
