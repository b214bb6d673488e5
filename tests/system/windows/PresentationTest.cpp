/*
 * Runs setMinimized, preparePresentation and focusedWindow against a simulated desktop on a
 * virtual clock, and checks what they write, how often they read and how long they wait. A test
 * first puts the desktop into a state or scripts how the application answers, then makes the call,
 * then compares attribute writes, recorded pauses and elapsed virtual time with exact numbers. A
 * recording checkpoint notes the hidden and minimised state at the moment it runs, which shows the
 * order of the steps. Those counts hold only because each fixture starts with empty lists.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "foundation/TaskHandle.h"

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
namespace Attribute = platform::AXAttribute;

// Minimising, restoring, unhiding and the focused window, against applications that take
// their time or never comply.
class Presentation : public OneWindowTest {
protected:
    // The base set-up goes first, since it provides the clock and the window. Clearing afterwards
    // keeps anything it left in the lists out of the exact comparisons in the tests.
    void SetUp() override
    {
        OneWindowTest::SetUp();
        clock->pauses.clear();
        seen.clear();
    }

    // Records, each time it runs, whether the application is hidden and the window minimised.
    WorkspaceCheckpoint recording()
    {
        // The captured pointer lives in the closure, not in the coroutine's frame, so the
        // checkpoint must outlive the task it returns. The desktop is looked up anew on every run,
        // so an entry shows the state at that moment.
        return [this]() -> Task<void> {
            seen.emplace_back(sim().desktop().process(app.pid)->hidden, sim().desktop().window(window.number)->minimized);
            co_return;
        };
    }


    std::vector<std::pair<bool, bool>> seen;  // (hidden, minimised) at each checkpoint
};

// The change is taken by value so that the coroutine's frame owns it once the spawning expression
// has ended. The clock is only referenced and must outlive the sleep.
Task<void> after(VirtualClock& clock, std::chrono::milliseconds delay, std::function<void()> change)
{
    co_await clock.sleep(delay);
    change();
}

struct MinimizeCase {
    const char* name;
    bool minimized;
    sim::SimWriteTiming timing;
    std::optional<std::chrono::milliseconds> arrivesAt;  // the application shows the state then
    std::optional<platform::AccessibilityValue> answer;  // what every read gives instead
    // Reads of the minimised attribute after the write. The first comes at once and each further
    // one after a 50 ms pause, so n reads mean n - 1 pauses.
    int reads;
    std::optional<QString> detail;  // with %1 for the pid
};

void PrintTo(const MinimizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class MinimizeCases : public Presentation, public ::testing::WithParamInterface<MinimizeCase> {};

TEST_P(MinimizeCases, SetMinimizedWritesOnceAndPollsUntilTheWindowReportsTheState)
{
    const MinimizeCase& c = GetParam();
    sim().desktop().setWindowPresentation(window.number, {c.timing, true});
    // A scripted answer hides the window's real state from the reads, so a wait can fail even
    // where the simulated window already has the requested state.
    if (c.answer) {
        sim::SimElementScript answering;
        answering.readAnswers[Attribute::minimized] = *c.answer;
        sim().desktop().scriptWindowElement(window.number, answering);
    }
    if (c.arrivesAt) {
        // Spawned before the call, so the change arrives while the call is polling. With 120 ms,
        // the reads at 0, 50 and 100 ms still see the old state and the one at 150 ms sees the
        // new: four reads, three pauses.
        spawn(loop.executor(), after(loop.clock(), *c.arrivesAt, [this, minimized = c.minimized] {
                  sim().desktop().setWindowMinimized(window.number, minimized);
              }));
    }
    const auto started = loop.clock().elapsed();
    // A case without a detail is expected to succeed; the others must run out of reads and fail
    // with that text.
    if (!c.detail) {
        loop.runTask(access->setMinimized(c.minimized, id, recording()));
        EXPECT_EQ(sim().desktop().window(window.number)->minimized, c.minimized);
    } else {
        LogCapture log;
        const auto error = failureOf<WorkspaceControlError>(access->setMinimized(c.minimized, id, recording()));
        EXPECT_EQ(error, WorkspaceControlError(QStringLiteral("核验最小化状态"), applicationOf(app), id.windowID,
                                               c.detail->arg(app.pid)));
        EXPECT_EQ(log.texts(lcWorkspaceControl()), QStringList{error.errorDescription()});
        EXPECT_TRUE(shownInWords(error, app.pid));
    }
    // One write in every case: it is not skipped when the window already has the state, nor
    // repeated while the wait goes on.
    EXPECT_EQ(writes(Attribute::minimized), 1);
    EXPECT_EQ(reads(Attribute::minimized), c.reads);
    // No pause follows the last read, so giving up after 30 reads takes 29 pauses, 1450 ms. The
    // delayed change sleeps on the loop's clock directly and does not appear in this list.
    EXPECT_EQ(clock->pauses, std::vector<std::chrono::nanoseconds>(static_cast<std::size_t>(c.reads - 1), 50ms));
    EXPECT_EQ(loop.clock().elapsed() - started, (c.reads - 1) * 50ms);
    EXPECT_EQ(seen.size(), 1u) << "the checkpoint runs once, before the write";
}

// The restore that never shows needs a scripted true, because the window starts out restored and
// would otherwise satisfy the first read. A text answer counts as no value (nil), not as false,
// and is polled like a wrong state until the reads run out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MinimizeCases,
    ::testing::Values(
        MinimizeCase{"already restored", false, {}, {}, {}, 1, {}},
        MinimizeCase{"minimised at once", true, {}, {}, {}, 1, {}},
        MinimizeCase{"arrives at 120 ms", true, sim::SimWriteTiming::never(), 120ms, {}, 4, {}},
        MinimizeCase{"never", true, sim::SimWriteTiming::never(), {}, {}, 30,
                     QStringLiteral("请求=true，实际=Optional(false)；PID=%1")},
        MinimizeCase{"restore never shows", false, sim::SimWriteTiming::never(), {},
                     platform::AccessibilityValue::fromBoolean(true), 30,
                     QStringLiteral("请求=false，实际=Optional(true)；PID=%1")},
        MinimizeCase{"not a Boolean", true, {}, {}, platform::AccessibilityValue::fromText(QStringLiteral("yes")), 30,
                     QStringLiteral("请求=true，实际=nil；PID=%1")}),
    CaseName());

TEST_F(Presentation, SetMinimizedWithoutACheckpointWritesAtOnce)
{
    loop.runTask(access->setMinimized(true, id, std::nullopt));
    EXPECT_TRUE(sim().desktop().window(window.number)->minimized);
    // Measured from the loop's zero, not from a saved start, so this also relies on the set-up
    // taking no virtual time.
    EXPECT_EQ(loop.clock().elapsed(), 0ms);
}

struct PrepareCase {
    const char* name;
    bool hidden;
    bool minimized;
    bool withCheckpoint;
    // Stays empty both when nothing has to change and when no checkpoint is passed.
    std::vector<std::pair<bool, bool>> checkpointsSaw;
};

void PrintTo(const PrepareCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrepareCases : public Presentation, public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(PrepareCases, PreparePresentationUnhidesBeforeItRestoresAndChangesOnlyWhatNeedsIt)
{
    const PrepareCase& c = GetParam();
    // Both states are set on the desktop directly, which does not count as an attribute write, so
    // the counts below belong to the call alone.
    sim().desktop().setWindowMinimized(window.number, c.minimized);
    sim().desktop().setApplicationHidden(app.pid, c.hidden);
    if (c.withCheckpoint) {
        loop.runTask(access->preparePresentation(id, recording()));
    } else {
        loop.runTask(access->preparePresentation(id, std::nullopt));
    }
    EXPECT_EQ(seen, c.checkpointsSaw);
    EXPECT_FALSE(sim().desktop().process(app.pid)->hidden);
    EXPECT_FALSE(sim().desktop().window(window.number)->minimized);
    EXPECT_EQ(writes(Attribute::hidden), c.hidden ? 1 : 0);
    EXPECT_EQ(writes(Attribute::minimized), c.minimized ? 1 : 0);
    // With the default timing a write shows at once, so neither the unhide nor the restore has to
    // wait.
    EXPECT_TRUE(clock->pauses.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrepareCases,
    ::testing::Values(
        // Visible: inspected, and nothing else; the checkpoint is not awaited.
        PrepareCase{"visible", false, false, true, {}},
        PrepareCase{"hidden", true, false, true, {{true, false}}},
        PrepareCase{"minimised", false, true, true, {{false, true}}},
        // Unhidden first, restored after: the second checkpoint sees the application visible.
        PrepareCase{"hidden and minimised", true, true, true, {{true, true}, {false, true}}},
        PrepareCase{"visible, without checkpoint", false, false, false, {}},
        PrepareCase{"hidden, without checkpoint", true, false, false, {}},
        PrepareCase{"minimised, without checkpoint", false, true, false, {}},
        PrepareCase{"hidden and minimised, without checkpoint", true, true, false, {}}),
    CaseName());

TEST_F(Presentation, PreparePresentationRefusesAnUnknownStateBeforeAnythingChanges)
{
    sim::SimElementScript busy;
    // Only the minimised state is unreadable; the hidden state reads as true. The call still does
    // not unhide, because it needs both states before its first write.
    busy.readErrors[Attribute::minimized] = platform::AXErrorCode::cannotComplete;
    sim().desktop().scriptWindowElement(window.number, busy);
    sim().desktop().setApplicationHidden(app.pid, true);
    const auto error = failureOf<WorkspaceControlError>(access->preparePresentation(id, recording()));
    EXPECT_EQ(error.operation, QStringLiteral("准备展示窗口"));
    EXPECT_TRUE(error.detail.startsWith(QStringLiteral("窗口显示状态待核验；minimized=unknown(")));
    EXPECT_TRUE(error.detail.endsWith(QStringLiteral("，hidden=value(true)")));
    EXPECT_TRUE(shownInWords(error, app.pid));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(calls(QStringLiteral("AXUIElementSetAttributeValue")), 0);
}

// The application takes the unhide and never shows it: 20 pauses, and the window stays minimised.
TEST_F(Presentation, PreparePresentationGivesUpOnAnApplicationThatStaysHidden)
{
    sim().desktop().setWindowMinimized(window.number, true);
    sim().desktop().setApplicationHidden(app.pid, true);
    sim().desktop().setApplicationPresentation(app.pid, {sim::SimWriteTiming::never(), {}});
    const auto error = failureOf<WorkspaceControlError>(access->preparePresentation(id, recording()));
    EXPECT_EQ(error, WorkspaceControlError(QStringLiteral("核验取消应用隐藏"), applicationOf(app), id.windowID,
                                           QStringLiteral("AXHidden 在操作后仍为 true；PID=%1").arg(app.pid)));
    EXPECT_TRUE(shownInWords(error, app.pid));
    // Twenty pauses of 25 ms, so the call gives up after half a second of virtual time.
    EXPECT_EQ(clock->pauses, std::vector<std::chrono::nanoseconds>(20, 25ms));
    EXPECT_EQ(writes(Attribute::minimized), 0);
    // This is the checkpoint before the unhide. The one before the restore is not reached, because
    // the call fails in between.
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Presentation, FocusedWindowFindsOnlyRetainedWindows)
{
    const sim::SimWindow second = sim().openWindow(app, {600, 100, 300, 200});  // in front: focused
    const WorkspaceWindowID secondID = issue(app, second);
    // The second application's window is opened but no ID is issued for it, which is what makes
    // its process unknown to the lookup.
    const sim::SimProcess other = sim().launchApp(QStringLiteral("com.example.mail"));
    sim().openWindow(other, {50, 50, 300, 200});
    // Issuing the IDs above may itself query the application, so the counters restart here and the
    // zero counts below speak for the lookup alone.
    sim().desktop().resetCallCounts();

    const auto focused = [&](std::int32_t pid) {
        return on([pid](WorkspaceWindowAccess& a) { return a.focusedWindow(pid); });
    };
    // No window of the process was ever retained: nothing is asked.
    EXPECT_EQ(focused(other.pid), std::nullopt);
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCreateApplication")), 0);
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyAttributeValue")), 0);

    EXPECT_EQ(focused(app.pid), secondID);
    // The count runs on from the reset. The lookup for the other process added nothing, so this is
    // the single focus read of the second one.
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyAttributeValue(AXFocusedWindow)")), 1);

    // A focused window the actor never retained.
    sim().openWindow(app, {700, 100, 300, 200});
    // The new window opens in front and takes the focus. The lookup gives no value instead of
    // falling back to the ID it found before.
    EXPECT_EQ(focused(app.pid), std::nullopt);

    // No focused window at all.
    for (const sim::SimWindow& w : sim().desktop().snapshot().windows) {
        // All windows of this application are minimised, including the one from the fixture, so
        // that none is left to take the focus.
        if (w.ownerPID == app.pid) {
            sim().desktop().setWindowMinimized(w.number, true);
        }
    }
    EXPECT_EQ(focused(app.pid), std::nullopt);
}

TEST_F(Presentation, FocusedWindowWaitsAtMostAQuarterSecondForABusyApplication)
{
    sim::SimElementScript hanging;
    hanging.hangs = true;
    // The application's element hangs, not the window's, since the focused window is asked of the
    // application. The fixture's retained window matters here: without one the lookup would return
    // before asking and nothing would time out.
    sim().desktop().scriptApplicationElement(app.pid, hanging);
    const auto started = loop.clock().elapsed();
    const auto error = controlErrorOf([pid = app.pid](WorkspaceWindowAccess& a) { a.focusedWindow(pid); });
    EXPECT_EQ(error.operation, QStringLiteral("读取窗口信息"));
    EXPECT_EQ(error.rawAXError, platform::AXErrorCode::cannotComplete);
    // The caller passes only a pid, yet the error names a window: the one retained for that
    // process.
    EXPECT_EQ(error.windowID, id.windowID);
    EXPECT_EQ(loop.clock().elapsed() - started, 250ms);
}

} // namespace
} // namespace sorvan::test
