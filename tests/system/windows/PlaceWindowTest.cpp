#include "WindowAccessTestSupport.h"

#include "foundation/LogCapture.h"
#include "localisation/ArgumentText.h"

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
namespace Attribute = platform::AXAttribute;

// Where the window starts.
const WorkspaceRect start{100, 120, 400, 300};

// placeWindow against applications that answer as scripted. The checkpoint records the frame
// the window server shows each time it runs, which is also how the order of the writes shows:
// it runs before each write.
class PlaceWindow : public WindowAccessTest {
protected:
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        launch(QStringLiteral("com.example.notes"));
    }

    void launch(const QString& bundleIdentifier)
    {
        app = sim().launchApp(bundleIdentifier);
        window = sim().openWindow(app, start);
        id = issue(app, window);
        sim().desktop().resetCallCounts();
        clock->pauses.clear();
        seen.clear();
    }

    WorkspaceCheckpoint recording()
    {
        return [this]() -> Task<void> {
            seen.push_back(sim().desktop().window(window.number)->bounds);
            co_return;
        };
    }

    int frameReads() { return calls(QStringLiteral("AXUIElementCopyAttributeValue(AXPosition)")); }
    int pauses(std::chrono::nanoseconds length) const
    {
        return static_cast<int>(std::count(clock->pauses.begin(), clock->pauses.end(), length));
    }

    sim::SimProcess app;
    sim::SimWindow window;
    WorkspaceWindowID id;
    std::vector<WorkspaceRect> seen;
};

struct PlacementCase {
    const char* name;
    WorkspaceRect requested;
    sim::SimFrameBehaviour behaviour;
    bool resizable;
    std::optional<WorkspaceSize> maximumSize;
    std::vector<WorkspaceRect> checkpointsSaw;
    int sizeWrites;
    int positionWrites;
    int pauses;  // of 25 ms each
    WorkspaceRect result;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<PlacementCase> placementCases()
{
    const WorkspaceRect requested{10, 40, 500, 350};
    const WorkspaceRect resized{100, 120, 500, 350};
    sim::SimFrameBehaviour stickyOrigin;  // every position write lands 3 pt lower
    stickyOrigin.positionOffset = {0, 3};
    sim::SimFrameBehaviour lateOrigin;  // shows a position write only after five reads
    lateOrigin.position = sim::SimWriteTiming::afterReads(5);
    sim::SimFrameBehaviour drifting;  // no two reads agree
    drifting.originDriftPerRead = {1, 0};
    return {
        {"already there", start, {}, true, {}, {}, 0, 0, 0, start},
        // The application answers the first read with the request: one pause.
        {"size then position", requested, {}, true, {}, {start, resized}, 1, 1, 1, requested},
        {"position only", {10, 40, 400, 300}, {}, true, {}, {start}, 0, 1, 1, {10, 40, 400, 300}},
        {"size only", resized, {}, true, {}, {start}, 1, 0, 1, resized},
        // The application keeps its size: three identical reads end the wait, and the right
        // origin ends the call.
        {"size not settable", requested, {}, false, {}, {start}, 0, 1, 3, {10, 40, 400, 300}},
        {"only a size that is not settable differs", resized, {}, false, {}, {}, 0, 0, 3, start},
        {"size clamped", requested, {}, true, WorkspaceSize{450, 350}, {start, {100, 120, 450, 350}}, 1, 1, 3,
         {10, 40, 450, 350}},
        // The origin stays off: one more position write and eight more reads.
        {"sticky origin", requested, stickyOrigin, true, {}, {start, resized, {10, 43, 500, 350}}, 1, 2, 11,
         {10, 43, 500, 350}},
        // The second write restarts the application's delay; its sixth read shows it.
        {"late origin", requested, lateOrigin, true, {}, {start, resized, resized}, 1, 2, 9, requested},
        // Every position read moves the window 1 pt right, the first read too. Twelve reads, then
        // the second chance's eight, and the last read is returned.
        {"nothing holds", requested, drifting, true, {}, {{101, 120, 400, 300}, {101, 120, 500, 350}, {22, 40, 500, 350}},
         1, 2, 20, {18, 40, 500, 350}},
    };
}

class PlacementCases : public PlaceWindow, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementCases, WritesOnlyWhatDiffersSizeFirstAndReadsBackUntilTheFrameSettles)
{
    const PlacementCase& c = GetParam();
    sim().desktop().setFrameBehaviour(window.number, c.behaviour);
    sim().desktop().updateWindow(window.number, [&](sim::SimWindow& w) {
        w.resizable = c.resizable;
        w.maximumSize = c.maximumSize;
    });
    LogCapture log;
    const auto started = loop.clock().elapsed();
    const WorkspaceRect result = loop.runTask(access->placeWindow(id, c.requested, recording()));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(seen, c.checkpointsSaw);
    EXPECT_EQ(writes(Attribute::size), c.sizeWrites);
    EXPECT_EQ(writes(Attribute::position), c.positionWrites);
    EXPECT_EQ(pauses(25ms), c.pauses);
    EXPECT_EQ(static_cast<int>(clock->pauses.size()), c.pauses);
    EXPECT_EQ(frameReads(), 1 + c.pauses) << "the first read, then one after each pause";
    EXPECT_EQ(loop.clock().elapsed() - started, c.pauses * 25ms);
    if (c.pauses == 0) {
        EXPECT_TRUE(log.records().empty()) << "the short cut logs nothing";
    } else {
        EXPECT_EQ(log.texts(lcWorkspaceControl()),
                  QStringList{QStringLiteral("suggested-placement app=com.example.notes token=1 duration_ms=%1 "
                                             "requested=%2 actual=%3")
                                  .arg(QString::number(c.pauses * 25.0, 'f', 6), L10n::argumentText(c.requested),
                                       L10n::argumentText(c.result))});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacementCases, ::testing::ValuesIn(placementCases()), CaseName());

// Whether more than half of the frame lies on display 1, (0, 0, 1440, 900): then no other
// display holds as much of it, and the window counts as on display 1.
::testing::AssertionResult mostlyOnDisplay1(const WorkspaceRect& frame)
{
    const std::optional<WorkspaceRect> shared = frame.intersection({0, 0, 1440, 900});
    const double area = shared ? shared->width() * shared->height() : 0;
    if (area * 2 > frame.width() * frame.height()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << frame.minX() << ", " << frame.minY() << ", " << frame.width()
                                         << ", " << frame.height() << ") is mostly off display 1";
}

// A window moved into a tile of display 1's visible frame (0, 25, 1440, 875), display 2 to
// its right. The checkpoints see the frame before each write, so they show every frame a
// write left the window at.
struct DisplayEdgeCase {
    const char* name;
    WorkspaceRect from;
    WorkspaceRect requested;
    std::vector<WorkspaceRect> checkpointsSaw;
};

void PrintTo(const DisplayEdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlacementAtTheDisplaysEdge : public PlaceWindow, public ::testing::WithParamInterface<DisplayEdgeCase> {};

TEST_P(PlacementAtTheDisplaysEdge, NoWriteLeavesTheWindowMostlyOffTheDisplayOfItsTile)
{
    const DisplayEdgeCase& c = GetParam();
    sim().desktop().setWindowBounds(window.number, c.from);
    const WorkspaceRect result = loop.runTask(access->placeWindow(id, c.requested, recording()));
    EXPECT_EQ(result, c.requested);
    EXPECT_EQ(seen, c.checkpointsSaw);
    for (std::size_t write = 1; write < seen.size(); ++write) {
        EXPECT_TRUE(mostlyOnDisplay1(seen[write])) << "after write " << write;
    }
    EXPECT_EQ(writes(Attribute::size) + writes(Attribute::position), static_cast<int>(c.checkpointsSaw.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementAtTheDisplaysEdge,
    ::testing::Values(
        // Its size first would stand where it is: one third on display 1, two on display 2.
        DisplayEdgeCase{"from the right column into the top row",
                        {960, 25, 480, 875},
                        {0, 25, 1440, 437.5},
                        {{960, 25, 480, 875}, {0, 25, 480, 875}}},
        // Its size first would reach far below the display's bottom edge.
        DisplayEdgeCase{"from low down into a whole column",
                        {720, 500, 720, 400},
                        {720, 25, 720, 875},
                        {{720, 500, 720, 400}, {720, 25, 720, 400}}},
        // Its size first would lie half on each display: on neither.
        DisplayEdgeCase{"from the right half into the whole display",
                        {720, 25, 720, 875},
                        {0, 25, 1440, 875},
                        {{720, 25, 720, 875}, {0, 25, 720, 875}}},
        // Where the size keeps it on the display, the size still goes first.
        DisplayEdgeCase{"from the whole display into the top right quarter",
                        {0, 25, 1440, 875},
                        {720, 25, 720, 437.5},
                        {{0, 25, 1440, 875}, {0, 25, 720, 437.5}}},
        // Either order would take it off: shrunk first, moved, then given the tile's size.
        DisplayEdgeCase{"from a tall window on the right into a wide strip at the bottom",
                        {800, 50, 600, 800},
                        {100, 650, 1300, 250},
                        {{800, 50, 600, 800}, {800, 50, 600, 250}, {100, 650, 600, 250}}},
        // An earlier placement left it mostly on display 2, still on display 1's desktop.
        DisplayEdgeCase{"from across both displays into the whole display",
                        {960, 25, 1440, 437.5},
                        {0, 25, 1440, 875},
                        {{960, 25, 1440, 437.5}, {0, 25, 1440, 437.5}}}),
    CaseName());

struct RefusalCase {
    const char* name;
    std::function<void(sim::SimDesktop&, std::uint32_t window)> arrange;
    WorkspaceRect requested;
    QString operation;
    QString detail;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlacementRefusals : public PlaceWindow, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PlacementRefusals, RefuseWhatCannotBePlacedBeforeWritingAnything)
{
    const RefusalCase& c = GetParam();
    c.arrange(sim().desktop(), window.number);
    LogCapture log;
    const auto error = failureOf<WorkspaceControlError>(access->placeWindow(id, c.requested, recording()));
    EXPECT_EQ(error, WorkspaceControlError(c.operation, applicationOf(app), id.windowID, c.detail));
    EXPECT_EQ(log.texts(lcWorkspaceControl()), QStringList{error.errorDescription()});
    EXPECT_EQ(calls(QStringLiteral("AXUIElementSetAttributeValue")), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(clock->pauses.empty());
}

const WorkspaceRect elsewhere{10, 40, 500, 350};

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementRefusals,
    ::testing::Values(
        RefusalCase{"full screen",
                    [](sim::SimDesktop& desktop, std::uint32_t w) {
                        desktop.updateWindow(w, [](sim::SimWindow& window) { window.fullScreen = true; });
                    },
                    elsewhere, QStringLiteral("应用布局"), QStringLiteral("请先退出此窗口的系统全屏模式")},
        // The minimised check comes before the equality short cut.
        RefusalCase{"minimised at its frame",
                    [](sim::SimDesktop& desktop, std::uint32_t w) { desktop.setWindowMinimized(w, true); }, start,
                    QStringLiteral("应用布局"), QStringLiteral("窗口仍处于最小化状态；请先完成明确的展示恢复步骤")},
        RefusalCase{"not movable",
                    [](sim::SimDesktop& desktop, std::uint32_t w) {
                        desktop.updateWindow(w, [](sim::SimWindow& window) { window.movable = false; });
                    },
                    elsewhere, QStringLiteral("移动窗口"), QStringLiteral("此窗口不支持修改位置")},
        RefusalCase{"values cannot be made",
                    [](sim::SimDesktop& desktop, std::uint32_t) { desktop.refuseValueCreation(true); }, elsewhere,
                    QStringLiteral("应用布局"), QStringLiteral("无法编码位置或尺寸：(10.0, 40.0, 500.0, 350.0)")}),
    CaseName());

TEST_F(PlaceWindow, AWindowWithoutFullScreenSupportIsPlaced)
{
    sim::SimElementScript unsupported;
    unsupported.readErrors[Attribute::fullScreen] = platform::AXErrorCode::attributeUnsupported;
    sim().desktop().scriptWindowElement(window.number, unsupported);
    EXPECT_EQ(loop.runTask(access->placeWindow(id, {10, 40, 400, 300}, recording())), (WorkspaceRect{10, 40, 400, 300}));
}

struct FileManagerCase {
    const char* name;
    WorkspaceRect requested;
    bool resizable;
    bool handedOver;
};

void PrintTo(const FileManagerCase& c, std::ostream* os)
{
    *os << c.name;
}

// The same placement of a file-manager window.
class FileManagerPlacement : public PlaceWindow, public ::testing::WithParamInterface<FileManagerCase> {
protected:
    void SetUp() override
    {
        WindowAccessTest::SetUp();
        launch(QStringLiteral("com.apple.finder"));
    }
};

TEST_P(FileManagerPlacement, GoesThroughApplyFrameOnlyWhenOriginAndSizeBothDiffer)
{
    const FileManagerCase& c = GetParam();
    sim().desktop().updateWindow(window.number, [&](sim::SimWindow& w) { w.resizable = c.resizable; });
    LogCapture log;
    loop.runTask(access->placeWindow(id, c.requested, recording()));
    const QStringList lines = log.texts(lcWorkspaceControl());
    ASSERT_FALSE(lines.isEmpty());
    if (c.handedOver) {
        // Position first, with applyFrame's pause for the resize and its checkpoint before each write.
        EXPECT_EQ(seen, (std::vector<WorkspaceRect>{start, {10, 40, 400, 300}}));
        EXPECT_EQ(pauses(300ms), 1);
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("placement app=com.apple.finder")));
    } else {
        EXPECT_EQ(pauses(300ms), 0);
        EXPECT_EQ(lines, QStringList{lines.first()});
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("suggested-placement app=com.apple.finder")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileManagerPlacement,
                         ::testing::Values(FileManagerCase{"both differ", {10, 40, 500, 350}, true, true},
                                           FileManagerCase{"only the origin differs", {10, 40, 400, 300}, true, false},
                                           FileManagerCase{"only the size differs", {100, 120, 500, 350}, true, false},
                                           FileManagerCase{"both differ, size not settable", {10, 40, 500, 350}, false,
                                                           false}),
                         CaseName());

struct StopCase {
    const char* name;
    int throwsOnRun;
    WorkspaceRect frameAfter;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlacementStops : public PlaceWindow, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PlacementStops, ACheckpointThatThrowsStopsThePlacementAndKeepsWhatWasWritten)
{
    const StopCase& c = GetParam();
    int runs = 0;
    const WorkspaceCheckpoint stopping = [&runs, throwsOnRun = c.throwsOnRun]() -> Task<void> {
        ++runs;
        if (runs == throwsOnRun) {
            throw Stop();
        }
        co_return;
    };
    EXPECT_THROW(loop.runTask(access->placeWindow(id, {10, 40, 500, 350}, stopping)), Stop);
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, c.frameAfter);
    EXPECT_EQ(writes(Attribute::position), 0);
    EXPECT_TRUE(clock->pauses.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacementStops,
                         ::testing::Values(StopCase{"before the size write", 1, start},
                                           StopCase{"before the position write", 2, {100, 120, 500, 350}}),
                         CaseName());

TEST_F(PlaceWindow, AWindowMinimisedWhileTheCheckpointRanIsNotMoved)
{
    int runs = 0;
    const WorkspaceCheckpoint minimising = [&]() -> Task<void> {
        if (++runs == 2) {
            sim().desktop().setWindowMinimized(window.number, true);
        }
        co_return;
    };
    const auto error = failureOf<WorkspaceControlError>(access->placeWindow(id, {10, 40, 500, 350}, minimising));
    EXPECT_EQ(error.operation, QStringLiteral("写入窗口位置前核验"));
    EXPECT_EQ(writes(Attribute::size), 1);
    EXPECT_EQ(writes(Attribute::position), 0);
}

} // namespace
} // namespace sorvan::test
