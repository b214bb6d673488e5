/*
 * Exercises moveWindows, which takes a batch of window positions, writes them all and afterwards
 * reads the frames back. The fixture opens three windows of two applications and swaps in an
 * accessibility interface that refuses NaN points, so a test can make one chosen move fail to
 * encode. The tests cover a full batch, an empty one, and failures at each named stage. A failure
 * ends the batch without undoing earlier writes, so the failure test compares every window that
 * still exists with either its target or its old origin.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"

#include <cmath>

namespace sorvan::test {
namespace {

// The accessibility interface with one flaw: it cannot box a point whose x is not a number,
// so that one move of a batch can fail to encode while the others do.
class PointRefusingAccessibility final : public platform::Accessibility {
public:
    // Shares ownership of the wrapped interface, which must not be null because every method calls
    // through it.
    explicit PointRefusingAccessibility(std::shared_ptr<platform::Accessibility> inner) : inner_(std::move(inner)) {}

    // This and the other overrides pass straight through; createPointValue is the one that may
    // answer differently.
    bool isProcessTrusted() const override { return inner_->isProcessTrusted(); }
    bool isProcessTrustedWithOptions(bool prompt) override { return inner_->isProcessTrustedWithOptions(prompt); }
    platform::AccessibilityElement createApplication(std::int32_t pid) const override
    {
        return inner_->createApplication(pid);
    }
    platform::AccessibilityElement createSystemWide() const override { return inner_->createSystemWide(); }
    platform::AXError createObserver(std::int32_t pid, platform::AccessibilityObserverCallback callback,
                                     platform::AccessibilityObserver& observer) override
    {
        return inner_->createObserver(pid, std::move(callback), observer);
    }
    std::optional<platform::AccessibilityValue> createPointValue(WorkspacePoint point) const override
    {
        // Only x is tested. NaN works as the marker because no real coordinate can be mistaken for
        // it, and an empty optional is how the interface reports that boxing failed.
        return std::isnan(point.x) ? std::nullopt : inner_->createPointValue(point);
    }
    std::optional<platform::AccessibilityValue> createSizeValue(WorkspaceSize size) const override
    {
        return inner_->createSizeValue(size);
    }

private:
    std::shared_ptr<platform::Accessibility> inner_;
};

// Three windows of two applications, moved together as a drag moves them.
class MoveWindows : public WindowAccessTest {
protected:
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        // auto makes a copy, so swapping the member leaves the old access untouched. The rest of
        // the environment is carried over unchanged into the new access.
        auto environment = access->environment();
        environment.accessibility = std::make_shared<PointRefusingAccessibility>(environment.accessibility);
        access = WorkspaceWindowAccess::create(loop.executor(), environment);

        notes = sim().launchApp(QStringLiteral("com.example.notes"));
        mail = sim().launchApp(QStringLiteral("com.example.mail"));
        windows = {sim().openWindow(notes, {100, 100, 400, 300}), sim().openWindow(mail, {200, 150, 500, 400}),
                   sim().openWindow(notes, {300, 200, 300, 200})};
        // Index 1 is the mail window, 0 and 2 belong to notes. The order must agree with the list
        // above, or an id would pair a window with the wrong process.
        for (std::size_t i = 0; i < windows.size(); ++i) {
            ids.push_back(issue(i == 1 ? mail : notes, windows[i]));
        }
    }

    // The trace name and the number 7 come back as trace= and seq= in the error line that the
    // failure test checks.
    WorkspaceMoveObservation move(const std::vector<WorkspaceWindowAccess::WindowMove>& moves)
    {
        return on([&](WorkspaceWindowAccess& a) { return a.moveWindows(moves, QStringLiteral("trace-1"), 7); });
    }

    // Asks the desktop, not the code under test. The window must still be open, since the result
    // is dereferenced unchecked.
    WorkspaceRect boundsOf(std::size_t i) { return sim().desktop().window(windows[i].number)->bounds; }

    sim::SimProcess notes;
    sim::SimProcess mail;
    std::vector<sim::SimWindow> windows;
    // Runs parallel to windows: ids[i] was issued for windows[i].
    std::vector<WorkspaceWindowID> ids;
};

// Four moves for three windows, with window 0 named twice, so that the results per window and per
// move differ in number.
TEST_F(MoveWindows, WritesEveryPositionThenReadsEveryFrameBack)
{
    // The mail window's application keeps it 3 pt right and 4 pt below where it was asked.
    sim::SimFrameBehaviour clamping;
    clamping.positionOffset = {3, 4};
    sim().desktop().setFrameBehaviour(windows[1].number, clamping);
    // Cleared after all preparation, so the counts at the end belong to this batch alone.
    sim().desktop().resetCallCounts();

    const WorkspaceMoveObservation observation =
        move({{ids[0], {10, 30}}, {ids[1], {20, 40}}, {ids[2], {30, 50}}, {ids[0], {15, 35}}});

    // A later move of the same window replaces its entry; every move keeps its own timing.
    const std::unordered_map<WorkspaceWindowID, WorkspaceRect, Hash> expected{
        {ids[0], {15, 35, 400, 300}}, {ids[1], {23, 44, 500, 400}}, {ids[2], {30, 50, 300, 200}}};
    // Three entries for four moves. The mail window was asked for (20, 40) and ends at (20 + 3, 40
    // + 4) = (23, 44); sizes are as opened.
    EXPECT_EQ(observation.bounds, expected);
    // Must stop the test on a mismatch, because the loop below indexes four entries.
    ASSERT_EQ(observation.windows.size(), 4u);
    // Window 0's first move read back where its second put it; 3-4-5: the clamped window is 5 pt off.
    const std::vector<double> positionErrors{std::hypot(5.0, 5.0), 5, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(observation.windows[i].id, ids[i % 3]);
        // The error is the distance between the asked and the read position. Window 0 was first
        // asked for (10, 30) but read at (15, 35), about 7.07 pt off. Reading straight after each
        // write would have given 0, so this value proves that reading starts only when all writes
        // are done.
        EXPECT_DOUBLE_EQ(observation.windows[i].positionError, positionErrors[i]);
        EXPECT_GE(observation.windows[i].resolveMilliseconds, 0);
    }
    EXPECT_LE(observation.startedAt, observation.finishedAt);
    // The repeated window is written twice and read twice; moves of the same window are not
    // merged.
    EXPECT_EQ(calls(QStringLiteral("AXUIElementSetAttributeValue(AXPosition)")), 4);
    EXPECT_EQ(calls(QStringLiteral("AXUIElementSetAttributeValue(AXSize)")), 0);
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyAttributeValue(AXPosition)")), 4);
    // Moving must not wait, unlike a layout, which polls.
    EXPECT_TRUE(clock->pauses.empty());
}

// No moves is a valid batch: it returns empty results with ordered time stamps and raises no
// error.
TEST_F(MoveWindows, AnEmptyBatchObservesNothing)
{
    const WorkspaceMoveObservation observation = move({});
    EXPECT_TRUE(observation.bounds.empty());
    EXPECT_TRUE(observation.windows.empty());
    EXPECT_LE(observation.startedAt, observation.finishedAt);
}

// One way for a batch to fail. points needs exactly one entry for each of the three windows, and
// failing is an index into windows, while movedBefore is a count.
struct FailureCase {
    const char* name;
    std::function<void(sim::SimDesktop&, const std::vector<sim::SimWindow>&)> script;
    std::vector<WorkspacePoint> points;
    const char* stage;
    std::size_t failing;          // the window named in the log line
    std::size_t movedBefore;      // windows written before the failure
    QString operation;
    std::optional<std::int32_t> rawAXError;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class MoveFailures : public MoveWindows, public ::testing::WithParamInterface<FailureCase> {};

// Checks the error, the log line that names stage and window, and where every window ended up.
TEST_P(MoveFailures, EndTheBatchAndNameTheirStage)
{
    const FailureCase& c = GetParam();
    // Taken before the script runs, because a script may close a window and leave nothing to read.
    const std::vector<WorkspaceRect> before{boundsOf(0), boundsOf(1), boundsOf(2)};
    if (c.script) {
        c.script(sim().desktop(), windows);
    }
    std::vector<WorkspaceWindowAccess::WindowMove> moves;
    for (std::size_t i = 0; i < 3; ++i) {
        moves.emplace_back(ids[i], c.points[i]);
    }
    LogCapture log;

    const WorkspaceControlError error = controlErrorOf([&](WorkspaceWindowAccess& a) {
        a.moveWindows(moves, QStringLiteral("trace-1"), 7);
    });

    EXPECT_EQ(error.operation, c.operation);
    EXPECT_EQ(error.windowID, ids[c.failing].windowID);
    EXPECT_EQ(error.rawAXError, c.rawAXError);
    // The prefix stops at stage_ms= because the time differs from run to run; the end of the same
    // line is checked separately.
    const QString prefix = QStringLiteral("drag-timing error trace=trace-1 seq=7 stage=%1 pid=%2 token=%3 stage_ms=")
                               .arg(QLatin1String(c.stage))
                               .arg(ids[c.failing].pid)
                               .arg(ids[c.failing].windowID);
    const QStringList lines = log.texts(lcWorkspaceControl());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(prefix)) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" original=") + error.errorDescription()));
    // Windows written before the failure stay moved; the rest are not touched.
    for (std::size_t i = 0; i < 3; ++i) {
        if (!sim().desktop().window(windows[i].number)) {
            continue;  // closed, or gone with its application
        }
        SCOPED_TRACE(i);
        // Windows below movedBefore sit at their target, the others at their old origin. With
        // movedBefore 1, window 0 is compared with its point and windows 1 and 2 with before. A
        // NaN point is never compared, which matters since NaN equals nothing, not even itself.
        EXPECT_EQ(boundsOf(i).origin, i < c.movedBefore ? c.points[i] : before[i].origin);
    }
}

// The one x value that PointRefusingAccessibility turns down.
const double nan = std::nan("");

// The stages show the order of work. A bad first point fails in prepare with nothing written, but
// a bad second one fails in position-write after window 0 has moved. A vanished application is
// noticed when its window is resolved, also after the first write. Reading comes last, so there
// all three windows have already moved. rawAXError is empty where the failure carries no
// accessibility error code.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveFailures,
    ::testing::Values(
        FailureCase{"the second window's application quit",
                    [](sim::SimDesktop& desktop, const std::vector<sim::SimWindow>& w) {
                        // Mail owns just the second window, so the two notes windows stay and can
                        // still be compared.
                        desktop.terminateProcess(w[1].ownerPID);
                    },
                    {{10, 30}, {20, 40}, {30, 50}}, "resolve-before-write", 1, 1, QStringLiteral("定位窗口"), {}},
        FailureCase{"the second window closed",
                    [](sim::SimDesktop& desktop, const std::vector<sim::SimWindow>& w) { desktop.closeWindow(w[1].number); },
                    {{10, 30}, {20, 40}, {30, 50}}, "position-write", 1, 1, QStringLiteral("移动窗口"),
                    platform::AXErrorCode::invalidUIElement},
        FailureCase{"the first point cannot be boxed", {}, {{nan, 30}, {20, 40}, {30, 50}}, "prepare", 0, 0,
                    QStringLiteral("移动窗口"), {}},
        FailureCase{"the second point cannot be boxed", {}, {{10, 30}, {nan, 40}, {30, 50}}, "position-write", 1, 1,
                    QStringLiteral("移动窗口"), {}},
        FailureCase{"the second write is refused",
                    [](sim::SimDesktop& desktop, const std::vector<sim::SimWindow>& w) {
                        // Refuses position writes on this one element; the other windows accept
                        // theirs.
                        sim::SimElementScript script;
                        script.writeErrors[QStringLiteral("AXPosition")] = platform::AXErrorCode::cannotComplete;
                        desktop.scriptWindowElement(w[1].number, script);
                    },
                    {{10, 30}, {20, 40}, {30, 50}}, "position-write", 1, 1, QStringLiteral("移动窗口"),
                    platform::AXErrorCode::cannotComplete},
        FailureCase{"the third frame cannot be read",
                    [](sim::SimDesktop& desktop, const std::vector<sim::SimWindow>& w) {
                        // Only reading the size fails, so the window's position write still goes
                        // through and the error surfaces in the reading phase.
                        sim::SimElementScript script;
                        script.readErrors[QStringLiteral("AXSize")] = platform::AXErrorCode::failure;
                        desktop.scriptWindowElement(w[2].number, script);
                    },
                    {{10, 30}, {20, 40}, {30, 50}}, "bounds-read", 2, 3, QStringLiteral("读取窗口位置和大小"),
                    platform::AXErrorCode::failure}),
    CaseName());

} // namespace
} // namespace sorvan::test
