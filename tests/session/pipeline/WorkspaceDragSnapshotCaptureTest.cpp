/*
 * Photographs simulated windows and display backgrounds for a drag, then waits for moved windows
 * to reach their places, all in virtual time. The fixture opens the windows and wires the capture
 * to a simulated service, and each test starts a task and runs the loop that drives it. Screenshot
 * delays and changes to the desktop share the loop's clock, so a test can place a move, a close or
 * a cancellation between two given screenshots. Failures are compared by operation and detail, and
 * the log lines by their text under a fixed trace name. The settle tests reuse the same windows
 * with empty images.
 */
#include "foundation/CancellationError.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/VirtualLoop.h"
#include "localisation/ArgumentText.h"
#include "platform/ScreenCapture.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/testing/SimFlatFramePainter.h"
#include "session/pipeline/WorkspaceDragSnapshotCapture.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

namespace sorvan {
namespace {

using namespace std::chrono_literals;


const QString trace = QStringLiteral("T");
const QUuid firstPane{QStringLiteral("00000000-0000-0000-0000-0000000000b1")};
const QUuid secondPane{QStringLiteral("00000000-0000-0000-0000-0000000000b2")};

// Two windows of two applications on the primary display and Sorvan's own panel above them,
// photographed through the simulated capture service with the flat painter.
class SnapshotCaptureTest : public sim::SimDesktopTest {
public:
    // The table's arrangements reach the fixture.
    using sim::SimDesktopTest::sim;

    void SetUp() override
    {
        // The base fixture goes first, because everything below works through sim().
        sim::SimDesktopTest::SetUp();
        sim().passBlockedTimeOn(loop.clock());
        // The service takes the loop's executor and clock, so a capture delay passes in virtual
        // time and a test decides how far into a screenshot it stops.
        service = std::make_shared<sim::SimScreenCapture>(sim().sharedDesktop(), loop.executor(), loop.clock(), painter);
        // The capture gets two sources of window data: the service, whose content list is used to
        // match targets, and the system window list. The bundle identifier is the one the
        // missing-permission error reports as its application.
        capture = WorkspaceDragSnapshotCapture::create(loop.executor(), service, sim().system().windowList, clock,
                                                       QStringLiteral("com.sorvan.app"));
        notes = sim().launchApp(QStringLiteral("com.example.notes"));
        mail = sim().launchApp(QStringLiteral("com.example.mail"));
        sorvan = sim().launchApp(QStringLiteral("com.sorvan.app"));
        first = sim().openWindow(notes, {100, 100, 400, 300});
        second = sim().openWindow(mail, {600, 150, 500, 400});
        // The panel spans 80 to 1180 across and 60 to 660 down, which covers both other windows. A
        // background that failed to leave it out would show the panel where the held windows were.
        own = sim().openWindow(sorvan, {80, 60, 1100, 600});
    }

    // Builds the request for one window from its process and its stored frame. The pid and the
    // bounds have to single out one window on screen; the token is passed along and written in the
    // match line.
    static WorkspaceCaptureTarget target(const QUuid& pane, const sim::SimProcess& app, const sim::SimWindow& window,
                                         std::int32_t token)
    {
        return {pane, {{app.bundleIdentifier, app.name}, app.pid, token, std::nullopt}, window.bounds};
    }
    // The order counts: the windows are photographed, and their images returned, in the order of
    // the targets.
    std::vector<WorkspaceCaptureTarget> bothTargets() const
    {
        return {target(firstPane, notes, first, 1), target(secondPane, mail, second, 2)};
    }
    // The primary display in screen points (y up), at scale 2.
    static WorkspaceCaptureScreen primaryScreen() { return {1, {0, 0, 1440, 900}, 2}; }

    // Gives back the task without driving it, so a caller can run it to the end or spawn it and
    // stop the loop halfway.
    Task<WorkspaceDragImages> take(std::vector<WorkspaceCaptureTarget> targets,
                                   std::vector<WorkspaceCaptureScreen> screens,
                                   std::set<std::uint32_t> ownWindows)
    {
        return capture->capture(std::move(targets), std::move(screens), std::move(ownWindows), trace);
    }

    LogCapture logs;
    VirtualLoop loop;
    // This pointer shares ownership with an empty one, so it refers to the loop's clock without
    // owning or deleting it. It has to stay declared after the loop, whose clock must outlive it.
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    std::shared_ptr<sim::SimFlatFramePainter> painter = std::make_shared<sim::SimFlatFramePainter>();
    std::shared_ptr<sim::SimScreenCapture> service;
    std::shared_ptr<WorkspaceDragSnapshotCapture> capture;
    sim::SimProcess notes;
    sim::SimProcess mail;
    sim::SimProcess sorvan;
    // These are values kept from the opening of the windows. A later move in the simulated desktop
    // does not change them, so a test can still name the old frame after a window has moved.
    sim::SimWindow first;
    sim::SimWindow second;
    sim::SimWindow own;
};

TEST_F(SnapshotCaptureTest, PhotographsBackgroundsFirstThenTheWindowsOneAtATime)
{
    // Each screenshot takes 100 ms. At 50 ms the first is still under way, so a second request by
    // then would mean that they overlap.
    service->delayCapture(100ms);
    auto running = spawn(loop.executor(), take(bothTargets(), {primaryScreen()}, {own.number}));
    loop.runFor(50ms);
    EXPECT_EQ(service->captureRequests().size(), 1U) << "one screenshot at a time";
    loop.runUntilIdle();
    const WorkspaceDragImages images = running.result();

    const std::vector<sim::SimCaptureRequest> requests = service->captureRequests();
    ASSERT_EQ(requests.size(), 3U);
    ASSERT_TRUE(requests[0].filter.display);
    EXPECT_EQ(requests[0].filter.display->displayID, 1U);
    // Both lists of excluded windows are sorted before the comparison, because their order does
    // not matter here.
    std::vector<std::uint32_t> excluded;
    for (const platform::ShareableWindow& window : requests[0].filter.excludingWindows)
        excluded.push_back(window.windowID);
    std::ranges::sort(excluded);
    std::vector<std::uint32_t> expectedExcluded{first.number, second.number, own.number};
    std::ranges::sort(expectedExcluded);
    EXPECT_EQ(excluded, expectedExcluded) << "the held windows and Sorvan's own panel";
    // The display's 1440 by 900 points at scale 2 make 2880 by 1800 pixels. The first window's 400
    // points become 800 pixels in the same way.
    EXPECT_EQ(requests[0].configuration.width, 2880);
    EXPECT_EQ(requests[0].configuration.height, 1800);
    EXPECT_FALSE(requests[0].configuration.showsCursor);
    EXPECT_TRUE(requests[0].configuration.shouldBeOpaque);
    EXPECT_EQ(requests[1].filter.desktopIndependentWindow.windowID, first.number);
    EXPECT_EQ(requests[1].configuration.width, 800) << "at the display's scale";
    EXPECT_TRUE(requests[1].configuration.ignoreShadowsSingleWindow);
    EXPECT_TRUE(requests[1].configuration.ignoreGlobalClipSingleWindow);
    EXPECT_EQ(requests[2].filter.desktopIndependentWindow.windowID, second.number);

    ASSERT_EQ(images.windows.size(), 2U);
    EXPECT_EQ(images.windows[0].cgID, first.number);
    EXPECT_EQ(images.windows[0].target.pane, firstPane);
    EXPECT_EQ(images.windows[1].cgID, second.number);
    ASSERT_EQ(images.backgrounds.size(), 1U);
    // At two pixels to a point, pixel (400, 400) read below is point (200, 200). That lies within
    // the first window, which spans 100 to 500 by 100 to 400, and within the panel as well.
    EXPECT_EQ(images.backgrounds[0].image.width(), 2880);
    // The background shows the desktop where the held window was.
    EXPECT_EQ(images.backgrounds[0].image.pixel(400, 400), 0xFF202020u);

    const QStringList lines = logs.texts(lcWorkspaceSnapshotDrag());
    // The seven lines are the start, two matches, the background stage, two window stages and the
    // result. An assertion that ends the test is needed, because the checks below index the list.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("snapshot-drag capture-start trace=T stage=shareable-content"));
    EXPECT_EQ(lines[1], QStringLiteral("snapshot-drag match trace=T pid=%1 token=1 cg_id=%2 bounds=%3")
                            .arg(notes.pid)
                            .arg(first.number)
                            .arg(L10n::argumentText(first.bounds)));
    EXPECT_EQ(lines[3], QStringLiteral("snapshot-drag capture-stage trace=T stage=background display=1"));
    EXPECT_EQ(lines[4],
              QStringLiteral("snapshot-drag capture-stage trace=T stage=window pid=%1 cg_id=%2").arg(notes.pid).arg(first.number));
    // One background and two windows at 100 ms each, taken one after the other, add up to 300 ms.
    EXPECT_EQ(lines[6], QStringLiteral("snapshot-drag captured trace=T windows=2 displays=1 capture_ms=300.000000"));
}

// What a failed capture ends with: the error's operation and detail, or a cancellation.
struct FailureCase {
    const char* name;
    // Receives the fixture and the three capture arguments by reference, so a case can change
    // either the simulated desktop or what is asked of the capture.
    std::function<void(SnapshotCaptureTest&, std::vector<WorkspaceCaptureTarget>&,
                       std::vector<WorkspaceCaptureScreen>&, std::set<std::uint32_t>&)>
        arrange;
    // Names the step that failed, which tells a matching failure from one in preparing the
    // background or in checking the frames afterwards.
    QString operation;
    // The detail with "%1", "%2"… for the numbers `details` gives.
    std::function<QString(const SnapshotCaptureTest&)> detail;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// The parameter comes from WithParamInterface rather than TestWithParam, since the fixture already
// derives from the GoogleTest base class and must not have it twice.
class SnapshotCaptureFailure : public SnapshotCaptureTest, public ::testing::WithParamInterface<FailureCase> {};

// What the status line would show of the error holds none of the trace its detail keeps for the
// log: process and window numbers, frames, the drag's trace.
::testing::AssertionResult shownInWords(const WorkspaceControlError& error, std::int32_t pid)
{
    const QString shown = error.shownDescription();
    // The equals sign and the bracket stand for whole forms, key=value pairs and lists of numbers,
    // whatever their names. The pid is looked for as decimal digits. The first piece found ends
    // the loop and is named in the failure message.
    for (const QString& trace : {QStringLiteral("PID"), QStringLiteral("CGWindowID"), QStringLiteral("CGPreflight"),
                                 QStringLiteral("displayID"), QStringLiteral("trace"), QStringLiteral("="),
                                 QStringLiteral("["), QString::number(pid)}) {
        if (shown.contains(trace))
            return ::testing::AssertionFailure() << trace.toStdString() << " in " << shown.toStdString();
    }
    return ::testing::AssertionSuccess();
}

TEST_P(SnapshotCaptureFailure, EndsTheCaptureWithItsErrorAndNoImages)
{
    const FailureCase& c = GetParam();
    // The arguments start out as a request that would succeed, so each case has to spoil just one
    // thing.
    std::vector<WorkspaceCaptureTarget> targets = bothTargets();
    std::vector<WorkspaceCaptureScreen> screens{primaryScreen()};
    std::set<std::uint32_t> ownWindows{own.number};
    c.arrange(*this, targets, screens, ownWindows);
    try {
        loop.runTask(take(targets, screens, ownWindows));
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot swallow it. An exception of another type passes the handler by and fails
        // the test in GoogleTest.
        FAIL() << "the capture succeeded";
    } catch (const WorkspaceControlError& error) {
        EXPECT_EQ(error.operation, c.operation);
        // The detail is worked out after the failure, because process and window numbers are not
        // known until the fixture has opened its windows.
        EXPECT_EQ(error.detail, c.detail(*this));
        EXPECT_TRUE(shownInWords(error, notes.pid));
        EXPECT_FALSE(error.rawAXError);
        EXPECT_FALSE(error.requiresAccessibilityPermission);
    }
}


INSTANTIATE_TEST_SUITE_P(
    Capture, SnapshotCaptureFailure,
    ::testing::Values(
        FailureCase{"OffScreenTargetHasNoCandidate",
                    [](SnapshotCaptureTest& t, auto&, auto&, auto&) {
                        // The window still exists but is no longer on screen, so the list of
                        // candidates in the error is empty.
                        t.sim().desktop().setWindowMinimized(t.first.number, true);
                    },
                    QStringLiteral("匹配拖动截图"),
                    [](const SnapshotCaptureTest& t) {
                        return QStringLiteral("需要唯一的进程和窗口位置匹配；PID=%1，目标=%2，候选 CGWindowID=[]")
                            .arg(t.notes.pid)
                            .arg(L10n::argumentText(t.first.bounds));
                    }},
        FailureCase{"MoreThanOnePointOff",
                    [](SnapshotCaptureTest&, auto& targets, auto&, auto&) {
                        // A shift of 1.01 points is just past the tolerance of one point. The test
                        // for exactly one point holds the other side of this limit.
                        targets[0].bounds = targets[0].bounds.offsetBy(1.01, 0);
                    },
                    QStringLiteral("匹配拖动截图"),
                    [](const SnapshotCaptureTest& t) {
                        return QStringLiteral("需要唯一的进程和窗口位置匹配；PID=%1，目标=%2，候选 CGWindowID=[]")
                            .arg(t.notes.pid)
                            .arg(L10n::argumentText(t.first.bounds.offsetBy(1.01, 0)));
                    }},
        FailureCase{"TwoCandidates",
                    [](SnapshotCaptureTest& t, auto&, auto&, auto&) {
                        // The new window has the same process and lies half a point off, so it and
                        // the original both fall within one point of the target and neither can be
                        // preferred.
                        t.sim().openWindow(t.notes, t.first.bounds.offsetBy(0.5, 0.5));
                    },
                    QStringLiteral("匹配拖动截图"),
                    [](const SnapshotCaptureTest& t) {
                        // The extra window is opened right after the panel and so has the panel's
                        // number plus one. It is listed ahead of the older window.
                        return QStringLiteral("需要唯一的进程和窗口位置匹配；PID=%1，目标=%2，候选 CGWindowID=[%3, %4]")
                            .arg(t.notes.pid)
                            .arg(L10n::argumentText(t.first.bounds))
                            .arg(t.own.number + 1)
                            .arg(t.first.number);
                    }},
        FailureCase{"TheSameWindowTwice",
                    [](SnapshotCaptureTest& t, auto& targets, auto&, auto&) {
                        // Each target on its own finds exactly one window. The second is refused
                        // because the first has already taken it, and the error lists that single
                        // number.
                        targets[1] = SnapshotCaptureTest::target(secondPane, t.notes, t.first, 2);
                    },
                    QStringLiteral("匹配拖动截图"),
                    [](const SnapshotCaptureTest& t) {
                        return QStringLiteral("需要唯一的进程和窗口位置匹配；PID=%1，目标=%2，候选 CGWindowID=[%3]")
                            .arg(t.notes.pid)
                            .arg(L10n::argumentText(t.first.bounds))
                            .arg(t.first.number);
                    }},
        FailureCase{"OwnWindowMissing",
                    [](SnapshotCaptureTest&, auto&, auto&, auto& own) { own.insert(9999); },
                    QStringLiteral("准备拖动背景"),
                    [](const SnapshotCaptureTest&) { return QStringLiteral("屏幕清单缺少场景自身窗口：[9999]"); }},
        FailureCase{"DisplayUnplugged",
                    [](SnapshotCaptureTest&, auto&, auto& screens, auto&) {
                        // The primary display stays in the list ahead of this one, so the error
                        // has to name the display that is missing and not just the first one asked
                        // for.
                        screens.push_back({7, {1440, 0, 800, 600}, 1});
                    },
                    QStringLiteral("准备拖动背景"),
                    [](const SnapshotCaptureTest&) { return QStringLiteral("屏幕已断开或不可捕获：displayID=7"); }},
        FailureCase{"WindowMovedDuringTheCapture",
                    [](SnapshotCaptureTest& t, auto&, auto&, auto&) {
                        // With 100 ms for each screenshot, the background ends at 100 ms, the
                        // first window at 200 and the second at 300. The move at 150 ms therefore
                        // comes before the second window's own screenshot.
                        t.service->delayCapture(100ms);
                        // The fixture is passed as a parameter, which is copied into the
                        // coroutine's frame. A capture would belong to the temporary lambda, which
                        // is gone by the time the sleep ends.
                        spawn(t.loop.executor(), [](SnapshotCaptureTest* test) -> Task<void> {
                            co_await test->clock->sleep(150ms);
                            test->sim().desktop().updateWindow(test->second.number,
                                                               [](sim::SimWindow& w) { w.bounds.origin.x += 30; });
                        }(&t));
                    },
                    QStringLiteral("核验拖动截图"),
                    [](const SnapshotCaptureTest& t) {
                        // The window's stored frame is still the old one, so the actual position
                        // is that frame moved by 30 points and the target is the frame itself.
                        return QStringLiteral("截图期间窗口位置变化；CGWindowID=%1，实际=%2，目标=%3")
                            .arg(t.second.number)
                            .arg(L10n::argumentText(t.second.bounds.offsetBy(30, 0)))
                            .arg(L10n::argumentText(t.second.bounds));
                    }},
        FailureCase{"WindowClosedDuringTheCapture",
                    [](SnapshotCaptureTest& t, auto&, auto&, auto&) {
                        t.service->delayCapture(100ms);
                        spawn(t.loop.executor(), [](SnapshotCaptureTest* test) -> Task<void> {
                            // By 250 ms the first window's screenshot, from 100 to 200 ms, is
                            // finished and the second's is under way. The failure thus shows that
                            // the first window is looked up again after its own picture was taken.
                            co_await test->clock->sleep(250ms);
                            test->sim().desktop().closeWindow(test->first.number);
                        }(&t));
                    },
                    QStringLiteral("读取屏幕窗口位置"),
                    [](const SnapshotCaptureTest& t) {
                        return QStringLiteral("CGWindowID=%1，PID=%2；窗口已消失、身份不符或 CGWindowListCopyWindowInfo 未返回有效位置")
                            .arg(t.first.number)
                            .arg(t.notes.pid);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotCaptureTest, WithoutPermissionNothingIsAskedAndNothingLogged)
{
    // Access is refused before the capture starts. The checks at the end show how early it stops:
    // the content list is not asked for, no screenshot is requested and not even the start line is
    // logged.
    service->setAccessAllowed(false);
    try {
        loop.runTask(take(bothTargets(), {primaryScreen()}, {own.number}));
        FAIL() << "the capture succeeded";
    } catch (const WorkspaceControlError& error) {
        EXPECT_EQ(error.operation, QStringLiteral("检查录屏权限"));
        EXPECT_EQ(error.detail, QStringLiteral("CGPreflightScreenCaptureAccess=false；未授权，未发起截图；trace=T"));
        EXPECT_TRUE(shownInWords(error, notes.pid));
        // The error names Sorvan itself and no window, since the missing permission belongs to the
        // capturing application and not to one of the targets.
        EXPECT_EQ(error.application, (WorkspaceApplication{QStringLiteral("com.sorvan.app"), QStringLiteral("Sorvan")}));
        EXPECT_FALSE(error.windowID);
    }
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("SCShareableContent.getShareableContent")), 0);
    EXPECT_TRUE(service->captureRequests().empty());
    EXPECT_TRUE(logs.texts(lcWorkspaceSnapshotDrag()).isEmpty());
}

TEST_F(SnapshotCaptureTest, NothingToCaptureReturnsEmptyLists)
{
    // Empty input is a success, not an error. The result line is still written, with zero counts
    // and no time spent, as no screenshot was taken.
    const WorkspaceDragImages images = loop.runTask(take({}, {}, {}));
    EXPECT_TRUE(images.windows.empty());
    EXPECT_TRUE(images.backgrounds.empty());
    EXPECT_TRUE(service->captureRequests().empty());
    EXPECT_EQ(logs.texts(lcWorkspaceSnapshotDrag()).last(),
              QStringLiteral("snapshot-drag captured trace=T windows=0 displays=0 capture_ms=0.000000"));
}

TEST_F(SnapshotCaptureTest, ExactlyOnePointOffStillMatches)
{
    std::vector<WorkspaceCaptureTarget> targets{target(firstPane, notes, first, 1)};
    // The real frame is {100, 100, 400, 300}, so all four values are off by exactly one. The
    // tolerance therefore includes one point and applies to each value, not to their sum.
    targets[0].bounds = {101, 99, 401, 299};
    const WorkspaceDragImages images = loop.runTask(take(targets, {}, {}));
    ASSERT_EQ(images.windows.size(), 1U);
    EXPECT_EQ(images.windows[0].cgID, first.number);
}

TEST_F(SnapshotCaptureTest, CancelledBetweenTwoScreenshotsGivesNoImages)
{
    service->delayCapture(100ms);
    auto running = spawn(loop.executor(), take(bothTargets(), {primaryScreen()}, {own.number}));
    // At 150 ms the background is done and the first window's screenshot, begun at 100 ms, is
    // halfway. It is not stopped by the cancellation, but the third screenshot is not asked for,
    // hence two requests.
    loop.runFor(150ms);
    running.cancel();
    loop.runUntilIdle();
    EXPECT_THROW(running.result(), CancellationError);
    EXPECT_EQ(service->captureRequests().size(), 2U) << "the screenshot under way was not interrupted";
}

struct ConfigurationCase {
    const char* name;
    double width;
    double height;
    double scale;
    // The width and height expected in pixels, or empty where no configuration can be made from
    // the size.
    std::optional<std::pair<int, int>> pixels;
};

void PrintTo(const ConfigurationCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenshotConfiguration : public ::testing::TestWithParam<ConfigurationCase> {};

TEST_P(ScreenshotConfiguration, RoundsPixelsUpAtTheScale)
{
    const ConfigurationCase& c = GetParam();
    const auto configuration = WorkspaceDragSnapshotCapture::screenshotConfiguration(c.width, c.height, c.scale);
    // Both must be present or both absent before the test goes on, so the early return below
    // leaves no expected pixels unchecked.
    ASSERT_EQ(configuration.has_value(), c.pixels.has_value());
    if (!configuration)
        return;
    EXPECT_EQ(std::pair(configuration->width, configuration->height), *c.pixels);
    EXPECT_FALSE(configuration->showsCursor);
    EXPECT_TRUE(configuration->scalesToFit);
    EXPECT_TRUE(configuration->shouldBeOpaque);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// For "RoundedUp", 100.2 * 2 = 200.4 gives 201 and 50.01 * 2 = 100.02 gives 101. A zero or
// negative size gives one pixel, and a scale below one or not a number counts as one. In
// "BeyondAnInt", 2e9 * 2 = 4e9 exceeds the 2147483647 that a 32-bit int holds, so there is no
// configuration.
INSTANTIATE_TEST_SUITE_P(
    Capture, ScreenshotConfiguration,
    ::testing::Values(ConfigurationCase{"ScaleTwo", 400, 300, 2, std::pair(800, 600)},
                      ConfigurationCase{"RoundedUp", 100.2, 50.01, 2, std::pair(201, 101)},
                      ConfigurationCase{"ScaleBelowOneCountsAsOne", 100, 50, 0.5, std::pair(100, 50)},
                      ConfigurationCase{"NaNScaleCountsAsOne", 100, 50, nan, std::pair(100, 50)},
                      ConfigurationCase{"AtLeastOnePixel", 0, -5, 2, std::pair(1, 1)},
                      ConfigurationCase{"NaNSize", nan, 50, 2, std::nullopt},
                      ConfigurationCase{"InfiniteSize", infinity, 50, 2, std::nullopt},
                      ConfigurationCase{"BeyondAnInt", 2e9, 50, 2, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotCaptureTest, AnUnrepresentableSizeFailsWithTheServicesInvalidParameterError)
{
    // The width of 4e9 pixels has no configuration, and the capture reports this as the service's
    // own error type rather than as a WorkspaceControlError. No request reaches the service.
    std::vector<WorkspaceCaptureScreen> screens{{1, {0, 0, 2e9, 900}, 2}};
    try {
        loop.runTask(take({}, screens, {}));
        FAIL() << "the capture succeeded";
    } catch (const platform::ErrorObject& error) {
        EXPECT_EQ(error.domain(), platform::ScreenCaptureStreamError::domain);
        EXPECT_EQ(error.code(), platform::ScreenCaptureStreamError::invalidParameter);
    }
    EXPECT_TRUE(service->captureRequests().empty());
}

// The settle wait.

class SettleTest : public SnapshotCaptureTest {
protected:
    // The windows as a finished capture would hand them on, with the image left empty and each
    // pane tied to its window number.
    std::vector<WorkspaceCapturedWindow> moved() const
    {
        return {{target(firstPane, notes, first, 1), first.number, {}}, {target(secondPane, mail, second, 2), second.number, {}}};
    }
    // The frames the windows were opened with, by pane. Used as the request it asks for no
    // movement; used as the observation it says that nothing has moved.
    std::map<QUuid, WorkspaceRect> inPlace() const { return {{firstPane, first.bounds}, {secondPane, second.bounds}}; }
};

TEST_F(SettleTest, WindowsInPlaceSettleAfterTwoReadsFortyMillisecondsApart)
{
    // The difference from this start is compared with a small tolerance, because uptimes are
    // floating-point seconds.
    const double start = clock->uptime();
    const auto observed = loop.runTask(capture->waitUntilSettled(moved(), inPlace(), trace));
    EXPECT_EQ(observed, inPlace());
    EXPECT_NEAR(clock->uptime() - start, 0.04, 1e-9);
    EXPECT_EQ(logs.texts(lcWorkspaceSnapshotDrag()).last(),
              QStringLiteral("snapshot-drag presented trace=T settle_ms=40.000000"));
}

TEST_F(SettleTest, NoWindowsSettleAfterOnePause)
{
    // With no windows there is nothing that could be out of place, yet the wait still lasts one
    // pause of 40 ms before it returns an empty map.
    const double start = clock->uptime();
    EXPECT_TRUE(loop.runTask(capture->waitUntilSettled({}, {}, trace)).empty());
    EXPECT_NEAR(clock->uptime() - start, 0.04, 1e-9);
}

TEST_F(SettleTest, AWindowThatArrivesLateSettlesOnTwoMatchingReads)
{
    // The second window is already where it is wanted and just the first is late, so one window
    // out of place is enough to keep the wait going.
    std::map<QUuid, WorkspaceRect> requested = inPlace();
    requested[firstPane] = {300, 100, 400, 300};
    spawn(loop.executor(), [](SettleTest* test) -> Task<void> {
        co_await test->clock->sleep(100ms);
        test->sim().desktop().updateWindow(test->first.number, [](sim::SimWindow& w) { w.bounds = {300, 100, 400, 300}; });
    }(this));
    const double start = clock->uptime();
    // Reads fall on multiples of 40 ms. The window arrives at 100 ms, so the read at 120 ms is the
    // first to match and the one at 160 ms confirms it.
    const auto observed = loop.runTask(capture->waitUntilSettled(moved(), requested, trace));
    EXPECT_EQ(observed, requested);
    EXPECT_NEAR(clock->uptime() - start, 0.16, 1e-9) << "reads at 0.12 and 0.16 s";
}

TEST_F(SettleTest, NeverInPlaceFailsAfterTwoSecondsWithTheLastObservation)
{
    // Nothing moves the first window in this test, so the wait runs to its limit and the last
    // observation equals the opening frames.
    std::map<QUuid, WorkspaceRect> requested = inPlace();
    requested[firstPane] = {300, 100, 400, 300};
    const double start = clock->uptime();
    try {
        loop.runTask(capture->waitUntilSettled(moved(), requested, trace));
        FAIL() << "settled";
    } catch (const WorkspaceControlError& error) {
        EXPECT_EQ(error.operation, QStringLiteral("等待窗口实际到位"));
        EXPECT_EQ(error.detail, QStringLiteral("2 秒内未稳定；请求=%1，WindowServer 实际=%2；trace=T")
                                    .arg(L10n::mapText(requested), L10n::mapText(inPlace())));
        EXPECT_TRUE(shownInWords(error, notes.pid));
    }
    // The limit is noticed after a pause, so the end may lie up to one pause of 40 ms from the two
    // seconds; the tolerance is slightly wider than that.
    EXPECT_NEAR(clock->uptime() - start, 2.0, 0.041);
}

TEST_F(SettleTest, ACancelledPauseEndsTheWait)
{
    std::map<QUuid, WorkspaceRect> requested = inPlace();
    requested[firstPane] = {300, 100, 400, 300};
    auto waiting = spawn(loop.executor(), capture->waitUntilSettled(moved(), requested, trace));
    // At 20 ms the wait is halfway through its first pause of 40 ms. The cancellation then
    // surfaces as a CancellationError, not as the error for windows that did not settle.
    loop.runFor(20ms);
    waiting.cancel();
    loop.runUntilIdle();
    EXPECT_THROW(waiting.result(), CancellationError);
}

} // namespace
} // namespace sorvan
