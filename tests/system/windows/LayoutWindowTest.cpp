/*
 * Lays a simulated window into template cells through layoutWindow, and exercises the
 * layoutResize, layoutMove and windowServerBounds steps on their own. A test calls open to create
 * the window and get its id, scripts the desktop if the case needs it, starts a LogCapture and
 * then runs the layout. Successful layouts run through loop.runTask, failing ones through
 * failureOf or controlErrorOf, which hand back the error. Results are checked against the
 * simulated desktop, the count of accessibility calls and the log lines. The failures fall into
 * two groups: those before a request begins, which log no window-layout line, and those during it,
 * which log one.
 */
#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "platform/WindowList.h"

#include <QRegularExpression>

#include <functional>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
namespace AXErrorCode = platform::AXErrorCode;

// Laying one window out into a template cell on the two-display desktop: display 1 (visible
// 0, 25, 1440 x 875) and display 2 to its right (1440, 0, 1920 x 1080).
class LayoutWindow : public WindowAccessTest {
protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so the base has to be called by hand, and before
        // the first use of the desktop here.
        WindowAccessTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
    }

    // Has to run before identity(), calls() or writes() mean anything, because it fills window and
    // id. The counters are cleared last, so calls made while opening and issuing don't show up in
    // a test's counts.
    void open(const WorkspaceRect& frame)
    {
        window = sim().openWindow(app, frame);
        id = issue(app, window);
        sim().desktop().resetCallCounts();
    }

    // Combines the running process with the windowID that open obtained. A new value is built for
    // each call, so a test can spoil its own copy without changing the fixture.
    AccessibilityWindowIdentity identity() const
    {
        return AccessibilityWindowIdentity{LiveProcessIdentity{app.bundleIdentifier, app.pid, app.launchDate},
                                           AccessibilityWindowToken{id.windowID}};
    }

    // Sums position and size writes since open cleared the counters. Zero means the layout never
    // tried to change the frame; writes to other attributes, such as those needed to restore a
    // window, are not part of it.
    int writes() { return calls(QStringLiteral("AXUIElementSetAttributeValue(AXPosition)")) + calls(QStringLiteral("AXUIElementSetAttributeValue(AXSize)")); }

    sim::SimProcess app;
    sim::SimWindow window;
    // The windowID in here is the token used in identity(). It is separate from window.number,
    // which the desktop and the cgID field of the log use.
    WorkspaceWindowID id;
};

// One successful placement. Rectangles are x, y, width, height in the coordinates shared by both
// displays, and the second value of the selection is the cell's index, counted from 0.
struct CellCase {
    const char* name;
    WorkspaceRect start;
    WindowLayoutSelection selection;
    WorkspaceRect placed;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct, so it has to stay in the namespace of CellCase.
void PrintTo(const CellCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutCells : public LayoutWindow, public ::testing::WithParamInterface<CellCase> {};

// Each case must produce the cell both as the returned rectangle and as the bounds the desktop
// holds, so neither a right answer without a move nor a move with a wrong answer passes.
TEST_P(LayoutCells, PutTheWindowIntoTheCellOfTheScreenThatHoldsMostOfIt)
{
    const CellCase& c = GetParam();
    open(c.start);
    LogCapture log;

    const WorkspaceRect placed = loop.runTask(access->layoutWindow(c.selection, identity()));

    EXPECT_EQ(placed, c.placed);
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, c.placed);
    const QStringList lines = log.texts(lcWorkspaceControl());
    // The window is raised before the layout begins.
    const qsizetype raised = lines.indexOf(QRegularExpression(QStringLiteral("raise begin request=.*")));
    // With a regular expression, indexOf needs the whole line to match, hence the trailing
    // wildcard, and gives -1 when no line does.
    const qsizetype begun = lines.indexOf(QRegularExpression(QStringLiteral("window-layout begin request=.*")));
    // These two stop the test on failure: begun is used as an index below, and begun > raised >= 0
    // keeps it in range.
    ASSERT_GE(raised, 0);
    ASSERT_GT(begun, raised);
    // The spaces on both sides make the number match as a whole, so 12 is not found inside 123.
    EXPECT_TRUE(lines.at(begun).contains(QStringLiteral(" cgID=%1 ").arg(window.number)));
    // A single successful resize line means the size was accepted at the first attempt, with no
    // repeat.
    EXPECT_TRUE(lines.filter(QStringLiteral(" phase=resize AXError=0 requested=")).size() == 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("window-layout failed")).isEmpty());
    // Every pause is one polling interval.
    EXPECT_EQ(std::count(clock->pauses.begin(), clock->pauses.end(), 25ms),
              static_cast<std::ptrdiff_t>(clock->pauses.size()));
}

// Half of 1440 is 720, and the first cell starts at y 25, where the visible area begins. The
// window at x 1300 with width 600 reaches x 1900: 140 pt lie on display 1 and 460 on display 2, so
// display 2 is chosen and its right column starts at 1440 + 1920 / 2 = 2400. For the lower row,
// 1080 / 2 = 540 is both the y origin and the height.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCells,
    ::testing::Values(CellCase{"left half of the primary screen", {100, 120, 400, 300},
                               {WindowLayoutTemplate::twoColumns, 0}, {0, 25, 720, 875}},
                      CellCase{"full visible frame of the primary screen", {100, 120, 400, 300},
                               {WindowLayoutTemplate::fullScreen, 0}, {0, 25, 1440, 875}},
                      // Mostly on the second screen, though it starts on the first.
                      CellCase{"right half of the second screen", {1300, 100, 600, 400},
                               {WindowLayoutTemplate::twoColumns, 1}, {2400, 0, 960, 1080}},
                      CellCase{"lower row of the second screen", {1500, 600, 400, 300},
                               {WindowLayoutTemplate::twoRows, 1}, {1440, 540, 1920, 540}}),
    CaseName());

// The window is minimized and its application hidden at once, so the layout must undo both before
// the usual left-half placement can succeed.
TEST_F(LayoutWindow, UnhidesRestoresAndRaisesTheWindowBeforePlacingIt)
{
    open({100, 120, 400, 300});
    sim().desktop().setWindowMinimized(window.number, true);
    sim().desktop().setApplicationHidden(app.pid, true);
    LogCapture log;

    const WorkspaceRect placed =
        loop.runTask(access->layoutWindow({WindowLayoutTemplate::twoColumns, 0}, identity()));

    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(placed, (WorkspaceRect{0, 25, 720, 875}));
    EXPECT_FALSE(sim().desktop().process(app.pid)->hidden);
    EXPECT_FALSE(sim().desktop().window(window.number)->minimized);
    const QStringList lines = log.texts(lcWorkspaceControl());
    // Since the whole line has to match, the raise must end in result=verified; an index of 0 or
    // more means such a line exists.
    EXPECT_GE(lines.indexOf(QRegularExpression(QStringLiteral("raise request=.* result=verified"))), 0);
}

using LayoutScript = std::function<void(sim::SimDesktop&, std::uint32_t)>;

// Turns an edit of one window into a LayoutScript. The cases are built before a fixture has opened
// its window, so the number arrives only when the script runs; change is captured by copy because
// the script outlives this call.
LayoutScript editWindow(std::function<void(sim::SimWindow&)> change)
{
    return [change](sim::SimDesktop& desktop, std::uint32_t number) { desktop.updateWindow(number, change); };
}

// A failure that comes before the first write. An empty script leaves the desktop as open made it,
// and raisedFirst splits the cases into those refused at once and those found out after the window
// was raised.
struct EarlyFailureCase {
    const char* name;
    LayoutScript script;
    WindowLayoutSelection selection;
    QString operation;
    QString detail;  // empty: not compared
    bool raisedFirst; // whether the presentation step ran before the failure
};

void PrintTo(const EarlyFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutEarlyFailures : public LayoutWindow, public ::testing::WithParamInterface<EarlyFailureCase> {};

// Besides the error itself, each case checks that the frame was left alone, that the error's
// description was logged, and how far the layout had come.
TEST_P(LayoutEarlyFailures, RefuseOrFailBeforeThePlacementRuns)
{
    const EarlyFailureCase& c = GetParam();
    open({100, 120, 400, 300});
    // Calling an empty std::function throws, so cases without a script skip this.
    if (c.script) {
        c.script(sim().desktop(), window.number);
    }
    LogCapture log;

    const auto error = failureOf<WorkspaceControlError>(access->layoutWindow(c.selection, identity()));

    EXPECT_EQ(error.operation, c.operation);
    if (!c.detail.isEmpty()) {
        EXPECT_EQ(error.detail, c.detail);
    }
    EXPECT_EQ(error.windowID, id.windowID);
    EXPECT_EQ(writes(), 0) << "nothing written before the placement";
    const QStringList lines = log.texts(lcWorkspaceControl());
    // On a string list, contains compares whole entries: the description must be a line of its
    // own, with no prefix. The filter below looks for a substring and so rules out both the begin
    // and the failed line.
    EXPECT_TRUE(lines.contains(error.errorDescription()));
    EXPECT_TRUE(lines.filter(QStringLiteral("window-layout")).isEmpty()) << "no request began";
    // Reading AXMinimized serves as the trace of the presentation step. The comparison works both
    // ways: a case with raisedFirst false fails if the attribute was read even once.
    EXPECT_EQ(calls(QStringLiteral("AXUIElementCopyAttributeValue(AXMinimized)")) > 0, c.raisedFirst);
}

// Full screen and a fixed position or size are refused without raising the window. The remaining
// cases show up only afterwards: two columns have cells 0 and 1, so 2 is the first index out of
// range, and a window at x -3000 with width 400 ends at -2600, well left of display 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutEarlyFailures,
    ::testing::Values(
        EarlyFailureCase{"full screen", editWindow([](sim::SimWindow& w) { w.fullScreen = true; }),
                         {WindowLayoutTemplate::twoColumns, 0}, QStringLiteral("调整布局"),
                         QStringLiteral("请先退出此窗口的系统全屏模式"), false},
        EarlyFailureCase{"position fixed", editWindow([](sim::SimWindow& w) { w.movable = false; }),
                         {WindowLayoutTemplate::twoColumns, 0}, QStringLiteral("调整布局"),
                         QStringLiteral("此窗口不支持移动位置"), false},
        EarlyFailureCase{"size fixed", editWindow([](sim::SimWindow& w) { w.resizable = false; }),
                         {WindowLayoutTemplate::twoColumns, 0}, QStringLiteral("调整布局"),
                         QStringLiteral("此窗口大小固定，不能调整大小"), false},
        EarlyFailureCase{"no such cell", {}, {WindowLayoutTemplate::twoColumns, 2}, QStringLiteral("调整布局"),
                         QStringLiteral("无法确定窗口所在屏幕的可用区域"), true},
        EarlyFailureCase{"a negative cell", {}, {WindowLayoutTemplate::fourEqual, -1}, QStringLiteral("调整布局"),
                         QStringLiteral("无法确定窗口所在屏幕的可用区域"), true},
        EarlyFailureCase{"on no screen", editWindow([](sim::SimWindow& w) { w.bounds = {-3000, -3000, 400, 300}; }),
                         {WindowLayoutTemplate::twoColumns, 0}, QStringLiteral("调整布局"),
                         QStringLiteral("无法确定窗口所在屏幕的可用区域"), true},
        EarlyFailureCase{"no window-server number",
                         [](sim::SimDesktop& desktop, std::uint32_t number) {
                             // Scripts an answer of the desktop, not a property of the window,
                             // which is why this case does not use editWindow.
                             desktop.answerGetWindow(number, sim::SimGetWindowAnswer{AXErrorCode::failure, 0});
                         },
                         {WindowLayoutTemplate::twoColumns, 0}, QStringLiteral("核验布局窗口身份"), {}, true}),
    CaseName());

// Only the token is wrong; the process part still names the running application. The lookup must
// therefore fail on the token, and before an attribute is read.
TEST_F(LayoutWindow, AnIdentityThatIsNotRetainedFailsWithoutTouchingAnything)
{
    open({100, 120, 400, 300});
    AccessibilityWindowIdentity other = identity();
    // Just one window has been issued, so the next number belongs to none.
    other.token.rawValue += 1;
    const auto error = failureOf<WorkspaceControlError>(access->layoutWindow({WindowLayoutTemplate::twoColumns, 0}, other));
    EXPECT_EQ(error.operation, QStringLiteral("定位窗口"));
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("AXUIElementCopyAttributeValue")), 0);
}

// The window-server side of a placement's read: the first listed entry of the number decides.
TEST_F(LayoutWindow, WindowServerBoundsTrustOnlyTheFirstEntryOfTheNumber)
{
    using platform::Value;
    // Builds one window-list dictionary. An absent argument leaves its key out altogether, which
    // is how the cases get entries without a number or without bounds.
    const auto entry = [](std::optional<Value> number, std::optional<Value> pid, std::optional<Value> bounds) {
        Value::Map map;
        if (number) {
            map[platform::WindowDescriptionKey::number] = *number;
        }
        if (pid) {
            map[platform::WindowDescriptionKey::ownerPID] = *pid;
        }
        if (bounds) {
            map[platform::WindowDescriptionKey::bounds] = *bounds;
        }
        return Value::fromMap(map);
    };
    open({100, 120, 400, 300});
    const Value number = Value::fromUnsigned(window.number);
    const Value pid = Value::fromSigned(app.pid);
    const Value otherPID = Value::fromSigned(app.pid + 1);
    // Shifted by 1 pt from the real frame, so a result of (101, 121) can only come from the
    // scripted list and (100, 120) only from the model.
    const Value bounds = platform::dictionaryFromRect({101, 121, 400, 300});
    const WorkspaceRect accessibility{100, 120, 400, 300};
    // An absent windowServer means that the read must fail.
    struct Case {
        const char* name;
        std::optional<Value> list;  // nothing: the model's own answer
        std::optional<WorkspaceRect> windowServer;
    };
    // The search ends at the first entry with the right number. If that entry has another pid or
    // no usable bounds, the read fails, even where a perfect entry follows. Likewise a single
    // element that is no dictionary spoils the whole list, although the matching entry comes right
    // after it.
    const Case cases[] = {
        {"the model's own list", {}, WorkspaceRect{100, 120, 400, 300}},
        {"entries of other numbers are skipped",
         Value::fromArray({entry(Value::fromUnsigned(999), otherPID, bounds), entry(number, pid, bounds)}),
         WorkspaceRect{101, 121, 400, 300}},
        {"an entry without a number is skipped", Value::fromArray({entry({}, pid, {}), entry(number, pid, bounds)}),
         WorkspaceRect{101, 121, 400, 300}},
        {"first entry of the number has another pid",
         Value::fromArray({entry(number, otherPID, bounds), entry(number, pid, bounds)}), {}},
        {"first entry of the number has no bounds", Value::fromArray({entry(number, pid, {}), entry(number, pid, bounds)}),
         {}},
        {"bounds that are no rectangle", Value::fromArray({entry(number, pid, Value::fromText(QStringLiteral("x")))}), {}},
        {"no entry", Value::fromArray({}), {}},
        {"not a list of dictionaries", Value::fromArray({Value::fromSigned(1), entry(number, pid, bounds)}), {}},
        {"the call failed", Value(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case without a list has to stay first, because nothing in this loop takes back an
        // answer scripted by an earlier case.
        if (c.list) {
            // The default Value is neither a map nor an array and is turned into a null answer,
            // which plays the failed call.
            sim().desktop().answerWindowList(c.list->map() || c.list->array() ? sim::SimRawAnswer::of(*c.list)
                                                                               : sim::SimRawAnswer::null());
        }
        if (c.windowServer) {
            // The two sources are reported side by side: the accessibility frame stays at (100,
            // 120) even when the list says (101, 121).
            const WindowLayoutObservation observation =
                on([&](WorkspaceWindowAccess& a) { return a.windowServerBounds(id, window.number); });
            EXPECT_EQ(observation.accessibility, accessibility);
            EXPECT_EQ(observation.windowServer, *c.windowServer);
            continue;
        }
        const auto error = controlErrorOf([&](WorkspaceWindowAccess& a) { a.windowServerBounds(id, window.number); });
        EXPECT_EQ(error.operation, QStringLiteral("读取布局实际位置"));
        // The message names both values an entry has to match, the window number and the pid.
        EXPECT_EQ(error.detail, QStringLiteral("CGWindowListCopyWindowInfo 未返回匹配的有效矩形；CGWindowID=%1，PID=%2")
                                    .arg(window.number)
                                    .arg(app.pid));
        EXPECT_TRUE(shownInWords(error, app.pid));
    }
}

// The entry has the right number and the true bounds, so the pid, off by one, is the sole reason
// to fail. The request has already begun here, so the error appears inside a window-layout failed
// line; no write was made, so this read comes before the first one.
TEST_F(LayoutWindow, AWrongPIDInTheWindowListFailsThePlacementAndIsLoggedOnce)
{
    open({100, 120, 400, 300});
    platform::Value::Map entry;
    entry[platform::WindowDescriptionKey::number] = platform::Value::fromUnsigned(window.number);
    entry[platform::WindowDescriptionKey::ownerPID] = platform::Value::fromSigned(app.pid + 1);
    entry[platform::WindowDescriptionKey::bounds] = platform::dictionaryFromRect({100, 120, 400, 300});
    sim().desktop().answerWindowList(sim::SimRawAnswer::of(platform::Value::fromArray({platform::Value::fromMap(entry)})));
    LogCapture log;

    const auto error =
        failureOf<WorkspaceControlError>(access->layoutWindow({WindowLayoutTemplate::twoColumns, 0}, identity()));

    EXPECT_EQ(error.operation, QStringLiteral("读取布局实际位置"));
    const QStringList lines = log.texts(lcWorkspaceControl());
    // Stops the test if there is no such line, because first() below needs a non-empty list.
    ASSERT_EQ(lines.filter(QStringLiteral("window-layout failed request=")).size(), 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("window-layout failed request=")).first().contains(error.errorDescription()));
    EXPECT_EQ(writes(), 0);
}

// Only size writes are refused, so the preceding move still succeeds and logs its phase. The
// resize logs none, which shows that a phase line stands for a write that was accepted.
TEST_F(LayoutWindow, ARefusedResizeEndsInTheWriteErrorWithoutItsPhaseLine)
{
    open({100, 120, 400, 300});
    sim::SimElementScript script;
    script.writeErrors[QStringLiteral("AXSize")] = AXErrorCode::cannotComplete;
    sim().desktop().scriptWindowElement(window.number, script);
    LogCapture log;

    const auto error =
        failureOf<WorkspaceControlError>(access->layoutWindow({WindowLayoutTemplate::twoColumns, 0}, identity()));

    EXPECT_EQ(error.operation, QStringLiteral("调整窗口大小"));
    EXPECT_EQ(error.rawAXError, AXErrorCode::cannotComplete);
    const QStringList lines = log.texts(lcWorkspaceControl());
    EXPECT_TRUE(lines.filter(QStringLiteral("phase=resize")).isEmpty());
    EXPECT_EQ(lines.filter(QStringLiteral("phase=move")).size(), 1) << "the move clear of the edge came first";
    EXPECT_EQ(lines.filter(QStringLiteral("window-layout failed request=")).size(), 1);
}

// Calls the single steps directly with the issued id, without the raising that layoutWindow does
// first. That is why a hidden application is an error here and not something to be undone.
TEST_F(LayoutWindow, TheStepsCheckTheDisplayStateAndEncodeTheirValues)
{
    open({100, 120, 400, 300});
    sim().desktop().setApplicationHidden(app.pid, true);
    const auto hidden = failureOf<WorkspaceControlError>(access->layoutResize({500, 400}, id));
    EXPECT_EQ(hidden.operation, QStringLiteral("写入窗口位置前核验"));
    sim().desktop().setApplicationHidden(app.pid, false);

    // From here on neither sizes nor points can be boxed, so both steps must fail before they
    // reach a write, each naming the value it could not encode.
    sim().desktop().refuseValueCreation(true);
    const auto size = failureOf<WorkspaceControlError>(access->layoutResize({500, 400}, id));
    EXPECT_EQ(size.operation, QStringLiteral("窗口布局缩放"));
    EXPECT_EQ(size.detail, QStringLiteral("无法编码尺寸：(500.0, 400.0)"));
    const auto point = failureOf<WorkspaceControlError>(access->layoutMove({10, 20}, id));
    EXPECT_EQ(point.operation, QStringLiteral("窗口布局移动"));
    EXPECT_EQ(point.detail, QStringLiteral("无法编码位置：(10.0, 20.0)"));
    // One check covers all three failures above, because the counters have been running since
    // open.
    EXPECT_EQ(writes(), 0);

    // With boxing restored, the same id works again. The move takes (100, 120, 400, 300) to (10,
    // 40, 400, 300) and the resize then gives (10, 40, 500, 400): each step leaves the other half
    // of the frame alone.
    sim().desktop().refuseValueCreation(false);
    loop.runTask(access->layoutMove({10, 40}, id));
    loop.runTask(access->layoutResize({500, 400}, id));
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, (WorkspaceRect{10, 40, 500, 400}));
}

} // namespace
} // namespace sorvan::test
