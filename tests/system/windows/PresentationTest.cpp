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
    void SetUp() override
    {
        OneWindowTest::SetUp();
        clock->pauses.clear();
        seen.clear();
    }

    // Records, each time it runs, whether the application is hidden and the window minimised.
    WorkspaceCheckpoint recording()
    {
        return [this]() -> Task<void> {
            seen.emplace_back(sim().desktop().process(app.pid)->hidden, sim().desktop().window(window.number)->minimized);
            co_return;
        };
    }


    std::vector<std::pair<bool, bool>> seen;  // (hidden, minimised) at each checkpoint
};

Task<void> after(VirtualClock& clock, std::chrono::milliseconds delay, std::function<void()> change)
{
    co_await clock.sleep(delay);
    change();
}

TEST_F(Presentation, SetMinimizedWritesOnceAndPollsUntilTheWindowReportsTheState)
{
    struct Case {
        const char* name;
        bool minimized;
        sim::SimWriteTiming timing;
        std::optional<std::chrono::milliseconds> arrivesAt;  // the application shows the state then
        std::optional<platform::AccessibilityValue> answer;  // what every read gives instead
        int reads;
        std::optional<QString> detail;
    };
    const auto never = sim::SimWriteTiming::never();
    const Case cases[] = {
        {"already restored", false, {}, {}, {}, 1, {}},
        {"minimised at once", true, {}, {}, {}, 1, {}},
        {"arrives at 120 ms", true, never, 120ms, {}, 4, {}},
        {"never", true, never, {}, {}, 30, QStringLiteral("请求=true，实际=Optional(false)；PID=%1")},
        {"restore never shows", false, never, {}, platform::AccessibilityValue::fromBoolean(true), 30,
         QStringLiteral("请求=false，实际=Optional(true)；PID=%1")},
        {"not a Boolean", true, {}, {}, platform::AccessibilityValue::fromText(QStringLiteral("yes")), 30,
         QStringLiteral("请求=true，实际=nil；PID=%1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        sim().desktop().setWindowPresentation(window.number, {c.timing, true});
        if (c.answer) {
            sim::SimElementScript answering;
            answering.readAnswers[Attribute::minimized] = *c.answer;
            sim().desktop().scriptWindowElement(window.number, answering);
        }
        if (c.arrivesAt) {
            spawn(loop.executor(), after(loop.clock(), *c.arrivesAt, [this, c] {
                      sim().desktop().setWindowMinimized(window.number, c.minimized);
                  }));
        }
        const auto started = loop.clock().elapsed();
        if (!c.detail) {
            loop.runTask(access->setMinimized(c.minimized, id, recording()));
            EXPECT_EQ(sim().desktop().window(window.number)->minimized, c.minimized);
        } else {
            LogCapture log;
            const auto error = failureOf<WorkspaceControlError>(access->setMinimized(c.minimized, id, recording()));
            EXPECT_EQ(error.operation, QStringLiteral("核验最小化状态"));
            EXPECT_EQ(error.detail, c.detail->arg(app.pid));
            EXPECT_EQ(error.rawAXError, std::nullopt);
            EXPECT_EQ(log.texts(lcWorkspaceControl()), QStringList{error.errorDescription()});
        }
        EXPECT_EQ(writes(Attribute::minimized), 1);
        EXPECT_EQ(reads(Attribute::minimized), c.reads);
        EXPECT_EQ(clock->pauses, std::vector<std::chrono::nanoseconds>(static_cast<std::size_t>(c.reads - 1), 50ms));
        EXPECT_EQ(loop.clock().elapsed() - started, (c.reads - 1) * 50ms);
        EXPECT_EQ(seen.size(), 1u) << "the checkpoint runs once, before the write";
        TearDown();
    }
}

TEST_F(Presentation, SetMinimizedWithoutACheckpointWritesAtOnce)
{
    loop.runTask(access->setMinimized(true, id, std::nullopt));
    EXPECT_TRUE(sim().desktop().window(window.number)->minimized);
    EXPECT_EQ(loop.clock().elapsed(), 0ms);
}

TEST_F(Presentation, PreparePresentationUnhidesBeforeItRestoresAndChangesOnlyWhatNeedsIt)
{
    struct Case {
        const char* name;
        bool hidden;
        bool minimized;
        std::vector<std::pair<bool, bool>> checkpointsSaw;
    };
    const Case cases[] = {
        // Visible: inspected, and nothing else; the checkpoint is not awaited.
        {"visible", false, false, {}},
        {"hidden", true, false, {{true, false}}},
        {"minimised", false, true, {{false, true}}},
        // Unhidden first, restored after: the second checkpoint sees the application visible.
        {"hidden and minimised", true, true, {{true, true}, {false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool forLayout : {false, true}) {
            SCOPED_TRACE(forLayout ? "for layout" : "with checkpoint");
            SetUp();
            sim().desktop().setWindowMinimized(window.number, c.minimized);
            sim().desktop().setApplicationHidden(app.pid, c.hidden);
            if (forLayout) {
                loop.runTask(access->preparePresentation(id, std::nullopt));
                EXPECT_TRUE(seen.empty());
            } else {
                loop.runTask(access->preparePresentation(id, recording()));
                EXPECT_EQ(seen, c.checkpointsSaw);
            }
            EXPECT_FALSE(sim().desktop().process(app.pid)->hidden);
            EXPECT_FALSE(sim().desktop().window(window.number)->minimized);
            EXPECT_EQ(writes(Attribute::hidden), c.hidden ? 1 : 0);
            EXPECT_EQ(writes(Attribute::minimized), c.minimized ? 1 : 0);
            EXPECT_TRUE(clock->pauses.empty());
            TearDown();
        }
    }
}

TEST_F(Presentation, PreparePresentationRefusesAnUnknownStateAndGivesUpOnAnApplicationThatStaysHidden)
{
    // The minimised state cannot be read: refused before anything changes.
    {
        sim::SimElementScript busy;
        busy.readErrors[Attribute::minimized] = platform::AXErrorCode::cannotComplete;
        sim().desktop().scriptWindowElement(window.number, busy);
        sim().desktop().setApplicationHidden(app.pid, true);
        const auto error = failureOf<WorkspaceControlError>(access->preparePresentation(id, recording()));
        EXPECT_EQ(error.operation, QStringLiteral("准备展示窗口"));
        EXPECT_TRUE(error.detail.startsWith(QStringLiteral("窗口显示状态待核验；minimized=unknown(")));
        EXPECT_TRUE(error.detail.endsWith(QStringLiteral("，hidden=value(true)")));
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(calls(QStringLiteral("AXUIElementSetAttributeValue")), 0);
    }
    // The application takes the unhide and never shows it: 20 pauses, and the window stays minimised.
    SetUp();
    sim().desktop().setWindowMinimized(window.number, true);
    sim().desktop().setApplicationHidden(app.pid, true);
    sim().desktop().setApplicationPresentation(app.pid, {sim::SimWriteTiming::never(), {}});
    const auto error = failureOf<WorkspaceControlError>(access->preparePresentation(id, recording()));
    EXPECT_EQ(error.operation, QStringLiteral("核验取消应用隐藏"));
    EXPECT_EQ(error.detail, QStringLiteral("AXHidden 在操作后仍为 true；PID=%1").arg(app.pid));
    EXPECT_EQ(clock->pauses, std::vector<std::chrono::nanoseconds>(20, 25ms));
    EXPECT_EQ(writes(Attribute::minimized), 0);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Presentation, FocusedWindowFindsOnlyRetainedWindows)
{
    const sim::SimWindow second = sim().openWindow(app, {600, 100, 300, 200});  // in front: focused
    const WorkspaceWindowID secondID = issue(app, second);
    const sim::SimProcess other = sim().launchApp(QStringLiteral("com.example.mail"));
    sim().openWindow(other, {50, 50, 300, 200});
    sim().desktop().resetCallCounts();

    const auto focused = [&](std::int32_t pid) {
        return on([pid](WorkspaceWindowAccess& a) { return a.focusedWindow(pid); });
    };
    // No window of the process was ever retained: nothing is asked.
    EXPECT_EQ(focused(other.pid), std::nullopt);
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCreateApplication")), 0);
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyAttributeValue")), 0);

    EXPECT_EQ(focused(app.pid), secondID);
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyAttributeValue(AXFocusedWindow)")), 1);

    // A focused window the actor never retained.
    sim().openWindow(app, {700, 100, 300, 200});
    EXPECT_EQ(focused(app.pid), std::nullopt);

    // No focused window at all.
    for (const sim::SimWindow& w : sim().desktop().snapshot().windows) {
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
    sim().desktop().scriptApplicationElement(app.pid, hanging);
    const auto started = loop.clock().elapsed();
    const auto error = controlErrorOf([pid = app.pid](WorkspaceWindowAccess& a) { a.focusedWindow(pid); });
    EXPECT_EQ(error.operation, QStringLiteral("读取 AXFocusedWindow"));
    EXPECT_EQ(error.rawAXError, platform::AXErrorCode::cannotComplete);
    EXPECT_EQ(error.windowID, id.windowID);
    EXPECT_EQ(loop.clock().elapsed() - started, 250ms);
}

} // namespace
} // namespace sorvan::test
