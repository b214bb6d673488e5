/*
 * Checks the simulated screen-capture service: which windows and displays it lists, how it places
 * and paints a window in an image, which errors it gives and how long its permission checks block.
 * The fixture runs the service on a virtual loop, so replies arrive when the loop runs and delays
 * cost no real time. A painter that fills windows with flat application colours lets tests
 * identify what is visible from single pixels. The geometry and colour tests at the end of their
 * sections need no desktop and call the calculation directly.
 */
#include "foundation/VirtualLoop.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/testing/SimFlatFramePainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace sorvan::sim {
namespace {

using namespace std::chrono_literals;
using platform::ContentFilter;
using platform::ErrorObject;
using platform::ScreenCaptureImage;
using platform::ScreenCaptureReply;
using platform::ShareableApplication;
using platform::ShareableContent;
using platform::ShareableWindow;
using platform::StreamConfiguration;
namespace StreamError = platform::ScreenCaptureStreamError;

constexpr std::int32_t desktopWindowLayer = -2147483623;

// Sets nothing but the number. That is enough for a capture, because the service looks up the
// window's title and size on the desktop by its number.
ShareableWindow numbered(std::uint32_t number)
{
    ShareableWindow window;
    window.windowID = number;
    return window;
}

// The defaults leave title, colour and opacity blank, so the geometry cases can state just the
// image size and the window's rectangle.
SimCaptureFrame frameOf(int width, int height, WorkspaceRect window, QString title = {}, std::uint32_t colour = 0,
                        bool opaque = false)
{
    return SimCaptureFrame{width, height, window, std::move(title), colour, opaque};
}

} // namespace

// Has to stand outside the unnamed namespace: googletest finds PrintTo through the namespace of
// the argument's type, and SimCaptureFrame belongs to sorvan::sim itself. The case types further
// down live in the unnamed namespace, and so do their printers. The switch to hexadecimal stays in
// force on a stream until it is undone, hence the std::dec after the colour.
void PrintTo(const SimCaptureFrame& f, std::ostream* os)
{
    *os << f.width << "x" << f.height << " window (" << f.window.origin.x << ", " << f.window.origin.y << ", "
        << f.window.size.width << ", " << f.window.size.height << ") \"" << f.title.toStdString() << "\" colour "
        << std::hex << f.applicationColour << std::dec << (f.opaque ? " opaque" : "");
}

namespace {

// The listed windows of a delivered reply; none for an error or no delivery.
std::optional<std::vector<ShareableWindow>> contentOf(const std::optional<ScreenCaptureReply<ShareableContent>>& reply)
{
    if (!reply || !std::holds_alternative<ShareableContent>(*reply))
        return std::nullopt;
    return std::get<ShareableContent>(*reply).windows;
}

// The aspect ratio setting keeps its default, under which the window's proportions are kept. The
// shape 480 by 300 differs from that of the 800 by 400 front window, so bars appear above and
// below it.
StreamConfiguration previewConfiguration()
{
    StreamConfiguration configuration;
    configuration.width = 480;
    configuration.height = 300;
    configuration.scalesToFit = true;
    configuration.shouldBeOpaque = true;
    return configuration;
}

// A simulated screen-capture service over a fresh desktop with an editor (two windows, the
// back one off screen) and the file manager's desktop window behind them. Blocking calls and
// late deliveries pass virtual time.
class SimScreenCaptureTest : public SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        // Blocking calls and late deliveries share the loop's clock, so a test can add up both
        // kinds of waiting on one time line.
        sim().passBlockedTimeOn(loop_.clock());
        capture_ = std::make_unique<SimScreenCapture>(sim().desktop().shared_from_this(), loop_.executor(),
                                                      loop_.clock(), painter_);
        finder_ = sim().launchApp(QStringLiteral("com.apple.finder"));
        desktopWindow_ = sim().openWindow(finder_, {{0, 0}, {1440, 900}});
        // With its title cleared, this window is expected in the list with no title at all, not
        // with an empty one.
        sim().desktop().updateWindow(desktopWindow_.number, [](SimWindow& w) {
            w.layer = desktopWindowLayer;
            w.title.clear();
        });
        editor_ = sim().launchApp(QStringLiteral("com.example.editor"));
        // The later window lies in front, so back_ must be opened first. It is minimised last,
        // which takes it off screen but keeps it on the desktop.
        back_ = sim().openWindow(editor_, {{100, 100}, {600, 400}});
        front_ = sim().openWindow(editor_, {{200, 150}, {800, 400}});
        sim().desktop().setWindowMinimized(back_.number, true);
    }

    // The reply of one read of the shareable list, once its delivery has run.
    std::optional<ScreenCaptureReply<ShareableContent>> list(bool excludingDesktopWindows = true,
                                                            bool onScreenWindowsOnly = false)
    {
        std::optional<ScreenCaptureReply<ShareableContent>> reply;
        // The reply is delivered through the loop, not during the call. Running the loop until it
        // is idle fills the local before it is returned and before the reference in the callback
        // ends.
        capture_->getShareableContent(excludingDesktopWindows, onScreenWindowsOnly,
                                      [&](ScreenCaptureReply<ShareableContent> r) { reply = std::move(r); });
        loop_.runUntilIdle();
        return reply;
    }

    // Works like list(): the request is made, the loop delivers the reply, and an empty result
    // means that nothing was delivered.
    std::optional<ScreenCaptureReply<ScreenCaptureImage>> screenshot(std::uint32_t window,
                                                                     const StreamConfiguration& configuration)
    {
        std::optional<ScreenCaptureReply<ScreenCaptureImage>> reply;
        capture_->captureImage(ContentFilter{numbered(window)}, configuration,
                               [&](ScreenCaptureReply<ScreenCaptureImage> r) { reply = std::move(r); });
        loop_.runUntilIdle();
        return reply;
    }

    // Builds the entry the service should report for one of the editor's windows. The caller
    // states whether it is on screen, because the fixture's SimWindow copies were taken when the
    // windows were opened and don't follow later changes such as minimising back_.
    ShareableWindow listed(const SimWindow& window, bool onScreen) const
    {
        return ShareableWindow{window.number, window.bounds, QStringLiteral("editor"), 0, onScreen,
                               ShareableApplication{editor_.pid, editor_.bundleIdentifier, editor_.name}};
    }

    // Declared before capture_, and so destroyed after it, because the service is built on the
    // loop's executor and clock.
    VirtualLoop loop_;
    std::shared_ptr<SimFlatFramePainter> painter_ = std::make_shared<SimFlatFramePainter>();
    std::unique_ptr<SimScreenCapture> capture_;
    SimProcess finder_;
    SimProcess editor_;
    SimWindow desktopWindow_;
    SimWindow back_;
    SimWindow front_;
};

TEST_F(SimScreenCaptureTest, ListsTheDesktopsWindowsFrontToBackAsTheFlagsAsk)
{
    const ShareableWindow desktopWindow{desktopWindow_.number,
                                        desktopWindow_.bounds,
                                        std::nullopt,
                                        desktopWindowLayer,
                                        true,
                                        ShareableApplication{finder_.pid, finder_.bundleIdentifier, finder_.name}};
    EXPECT_EQ(contentOf(list(true, false)), (std::vector<ShareableWindow>{listed(front_, true), listed(back_, false)}))
        << "a minimised window is listed while on-screen windows only is off";
    EXPECT_EQ(contentOf(list(true, true)), (std::vector<ShareableWindow>{listed(front_, true)}));
    EXPECT_EQ(contentOf(list(false, false)), (std::vector<ShareableWindow>{listed(front_, true), listed(back_, false), desktopWindow}));
    // The three list() calls above account for the count; setting up the fixture asks for no list.
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("SCShareableContent.getShareableContent")), 3);
}

TEST_F(SimScreenCaptureTest, ListsScriptedWindowsAndWindowsWithoutOwningApplication)
{
    capture_->listWithoutOwningApplication(back_.number);
    ShareableWindow ownerless = listed(back_, false);
    ownerless.owningApplication.reset();
    EXPECT_EQ(contentOf(list()), (std::vector<ShareableWindow>{listed(front_, true), ownerless}));

    // The scripted answer holds a number that was given to no window here and the front window
    // twice. Both must come back as they are, which shows that a scripted list is neither checked
    // against the desktop nor freed of duplicates.
    const std::vector<ShareableWindow> scripted{numbered(7),
                                                listed(front_, true), listed(front_, true)};
    capture_->answerShareableWindows(scripted);
    EXPECT_EQ(contentOf(list()), scripted);
    // Withdrawing the script brings back the list made from the desktop. The missing owner set
    // earlier is still in force, since the two settings are independent.
    capture_->answerShareableWindows(std::nullopt);
    EXPECT_EQ(contentOf(list()), (std::vector<ShareableWindow>{listed(front_, true), ownerless}));
}

TEST_F(SimScreenCaptureTest, AnswersLateWithWhatTheDesktopShowedWhenAsked)
{
    capture_->delayShareableContent(2s);
    capture_->delayCapture(3s);
    std::optional<ScreenCaptureReply<ShareableContent>> content;
    std::optional<ScreenCaptureReply<ScreenCaptureImage>> image;
    capture_->getShareableContent(true, false, [&](ScreenCaptureReply<ShareableContent> r) { content = std::move(r); });
    capture_->captureImage(ContentFilter{listed(front_, true)}, previewConfiguration(),
                           [&](ScreenCaptureReply<ScreenCaptureImage> r) { image = std::move(r); });
    // Opened after both requests but before either reply. The list that arrives at 2 s must not
    // contain it, so the content is fixed when it is asked for and only its delivery is late.
    sim().openWindow(editor_, {{0, 30}, {300, 200}});

    loop_.runFor(1999ms);
    EXPECT_FALSE(content);
    loop_.runFor(1ms);
    EXPECT_EQ(contentOf(content), (std::vector<ShareableWindow>{listed(front_, true), listed(back_, false)}));
    EXPECT_FALSE(image);
    // Brings the time to 3 s in total, when the capture is due. Both delays count from their
    // request at 0 s, not one after the other.
    loop_.runFor(1s);
    ASSERT_TRUE(image);
    EXPECT_TRUE(std::holds_alternative<ScreenCaptureImage>(*image));
}

TEST_F(SimScreenCaptureTest, DrawsTheWindowAsConfiguredAndKeepsEveryRequest)
{
    const std::optional<ScreenCaptureReply<ScreenCaptureImage>> reply = screenshot(front_.number, previewConfiguration());

    ASSERT_TRUE(reply && std::holds_alternative<ScreenCaptureImage>(*reply));
    const ScreenCaptureImage& image = std::get<ScreenCaptureImage>(*reply);
    EXPECT_EQ(image.width(), 480);
    EXPECT_EQ(image.height(), 300);
    const std::uint32_t colour = simApplicationColour(editor_);
    // The 800 by 400 window is scaled by the smaller of 480/800 = 0.6 and 300/400 = 0.75. That
    // gives 480 by 240, and the 60 rows left over are split into 30 above and 30 below.
    EXPECT_EQ(painter_->paintedFrames(),
              std::vector<SimCaptureFrame>{frameOf(480, 300, {0, 30, 480, 240}, QStringLiteral("editor"), colour, true)});
    // The colour holds red, green and blue in its low 24 bits, and the pixel has full alpha in the
    // top byte. Row 150 lies in the middle of the window, while row 10 below falls in the upper
    // bar, which ends at row 30.
    EXPECT_EQ(image.pixel(240, 150), 0xFF000000u | colour);
    EXPECT_EQ(image.pixel(240, 10), 0xFF000000u) << "the letterbox is opaque black";
    const SimCaptureRequest request{ContentFilter{numbered(front_.number)}, previewConfiguration()};
    EXPECT_EQ(capture_->captureRequests(), std::vector<SimCaptureRequest>{request});
    EXPECT_NE(simApplicationColour(finder_), colour) << "applications are told apart by colour";
}

StreamConfiguration configured(int width, int height, bool scalesToFit, bool preservesAspectRatio)
{
    StreamConfiguration configuration;
    configuration.width = width;
    configuration.height = height;
    configuration.scalesToFit = scalesToFit;
    configuration.preservesAspectRatio = preservesAspectRatio;
    return configuration;
}

// The script runs before the list and the screenshot are requested. Each has its own expected
// error because some conditions stop one of them and leave the other working.
struct FailureCase {
    const char* name;
    std::function<void(SimScreenCapture&, SimDesktop&, const SimWindow& window)> script;
    StreamConfiguration configuration;
    // Expected errors of the list and of a screenshot of the window; none where it succeeds.
    std::optional<long long> listError;
    std::optional<long long> captureError;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Written as a template because the list and the screenshot reply with different variant types. A
// reply that holds content gives no code, which equals the empty expectation of a case that should
// succeed.
std::optional<long long> errorCode(const auto& reply)
{
    if (const auto* error = std::get_if<ErrorObject>(&reply))
        return error->code();
    return std::nullopt;
}

class SimScreenCaptureFailure : public SimScreenCaptureTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SimScreenCaptureFailure, FailsWithTheServicesError)
{
    GetParam().script(*capture_, sim().desktop(), front_);

    const auto content = list();
    const auto image = screenshot(front_.number, GetParam().configuration);

    // Both replies must have been delivered before they are dereferenced; an error counts as a
    // delivery too.
    ASSERT_TRUE(content && image);
    EXPECT_EQ(errorCode(*content), GetParam().listError);
    EXPECT_EQ(errorCode(*image), GetParam().captureError);
    // The comparison of codes does not cover the domain. A negative code from the screenshot must
    // also carry the stream error's domain, and a successful screenshot is skipped.
    if (const auto* error = std::get_if<ErrorObject>(&*image); error && *errorCode(*image) < 0) {
        EXPECT_EQ(error->domain(), StreamError::domain);
    }
}

// The cases cover refusal of access, scripted errors, a window that has gone and sizes out of
// range. Refused access fails both calls, whereas closing the window fails just the screenshot:
// the list simply no longer contains it. The oversized case goes one past the largest allowed
// side, with the other side kept valid.
const FailureCase failureCases[] = {
    {"RecordingNotAllowed", [](SimScreenCapture& c, SimDesktop&, const SimWindow&) { c.setAccessAllowed(false); },
     previewConfiguration(), StreamError::userDeclined, StreamError::userDeclined},
    {"ScriptedListError",
     [](SimScreenCapture& c, SimDesktop&, const SimWindow&) {
         c.failShareableContent(ErrorObject(QStringLiteral("NSCocoaErrorDomain"), 4097, QStringLiteral("gone")));
     },
     previewConfiguration(), 4097, std::nullopt},
    {"ScriptedCaptureError",
     [](SimScreenCapture& c, SimDesktop&, const SimWindow& w) {
         c.failCapture(w.number, ErrorObject(StreamError::domain, -3811, QStringLiteral("internal")));
     },
     previewConfiguration(), std::nullopt, -3811},
    {"CaptureErrorWithdrawn",
     [](SimScreenCapture& c, SimDesktop&, const SimWindow& w) {
         c.failCapture(w.number, ErrorObject(StreamError::domain, -3811, QStringLiteral("internal")));
         // Passing no error takes back the one scripted on the line before, so the screenshot
         // succeeds again.
         c.failCapture(w.number, std::nullopt);
     },
     previewConfiguration(), std::nullopt, std::nullopt},
    {"WindowClosed", [](SimScreenCapture&, SimDesktop& d, const SimWindow& w) { d.closeWindow(w.number); },
     previewConfiguration(), std::nullopt, StreamError::noCaptureSource},
    {"NegativeSize", [](SimScreenCapture&, SimDesktop&, const SimWindow&) {},
     configured(-1, 300, true, true), std::nullopt, StreamError::invalidParameter},
    {"OversizedImage", [](SimScreenCapture&, SimDesktop&, const SimWindow&) {},
     configured(480, SimCaptureFrame::maximumSide + 1, true, true), std::nullopt, StreamError::invalidParameter},
};

INSTANTIATE_TEST_SUITE_P(Cases, SimScreenCaptureFailure, ::testing::ValuesIn(failureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimScreenCaptureTest, PermissionChecksBlockForTheirScriptedTime)
{
    EXPECT_TRUE(capture_->preflightScreenCaptureAccess());
    EXPECT_TRUE(capture_->requestScreenCaptureAccess()) << "an allowed application is not asked again";
    // With access allowed and no delay scripted, neither check takes any time.
    EXPECT_EQ(loop_.clock().elapsed(), 0s);

    capture_->setAccessAllowed(false);
    capture_->delayAccessPreflight(1s);
    EXPECT_FALSE(capture_->preflightScreenCaptureAccess());
    EXPECT_EQ(loop_.clock().elapsed(), 1s);

    capture_->answerAccessRequest(false, 5s);
    EXPECT_FALSE(capture_->requestScreenCaptureAccess());
    // The refused request adds its 5 s to the 1 s of the preflight. A refusal changes nothing
    // about access, so the next preflight fails as well.
    EXPECT_EQ(loop_.clock().elapsed(), 6s);
    EXPECT_FALSE(capture_->preflightScreenCaptureAccess());

    capture_->answerAccessRequest(true, 3s);
    EXPECT_TRUE(capture_->requestScreenCaptureAccess());
    // The sum is 1 s and 5 s from before, 1 s for the preflight after the refusal, whose delay is
    // still set, and 3 s for this request.
    EXPECT_EQ(loop_.clock().elapsed(), 10s);
    EXPECT_TRUE(capture_->preflightScreenCaptureAccess());
    EXPECT_TRUE(std::holds_alternative<ShareableContent>(*list())) << "allowing lets the capture calls through";
    // Calls are counted whatever their answer, including the first request, which had nothing to
    // ask.
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("CGRequestScreenCaptureAccess")), 3);
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("CGPreflightScreenCaptureAccess")), 4);
}

// Where the window lands in the image, by the configuration.
struct FrameCase {
    const char* name;
    WorkspaceRect bounds;
    StreamConfiguration configuration;
    std::optional<SimCaptureFrame> expected;  // title, colour left out
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}


class SimCaptureFrameGeometry : public ::testing::TestWithParam<FrameCase> {};

// Works out the frame directly from a window and a configuration. The window has no owner here, so
// the grey that stands in for an application's colour is checked first and then cleared, as the
// expected frames leave the colour at 0.
TEST_P(SimCaptureFrameGeometry, PlacesTheWindowInTheImage)
{
    SimWindow window;
    window.bounds = GetParam().bounds;
    std::optional<SimCaptureFrame> frame = SimCaptureFrame::of(window, std::nullopt, GetParam().configuration);
    if (frame) {
        EXPECT_EQ(frame->applicationColour, 0x808080u) << "a window without owner is grey";
        frame->applicationColour = 0;
    }
    EXPECT_EQ(frame, GetParam().expected);
}

// For the tall window the height decides: the scale is the smaller of 480/300 = 1.6 and 300/600 =
// 0.5, which gives 150 by 300 with (480 - 150) / 2 = 165 columns on the left. Without scaling, the
// window keeps its 800 by 400 points and runs over the edge of the image. When no size is given,
// the image takes the window's, rounded to 640 by 400, while the rectangle keeps its fractions.
const FrameCase frameCases[] = {
    {"WideWindowLetterboxed", {{50, 50}, {800, 400}}, configured(480, 300, true, true),
     frameOf(480, 300, {0, 30, 480, 240})},
    {"TallWindowPillarboxed", {{0, 0}, {300, 600}}, configured(480, 300, true, true),
     frameOf(480, 300, {165, 0, 150, 300})},
    {"StretchedWithoutAspect", {{0, 0}, {300, 600}}, configured(480, 300, true, false),
     frameOf(480, 300, {0, 0, 480, 300})},
    {"UnscaledIsCropped", {{0, 0}, {800, 400}}, configured(480, 300, false, true),
     frameOf(480, 300, {0, 0, 800, 400})},
    {"NoSizeTakesTheWindows", {{0, 0}, {640.4, 399.6}}, configured(0, 0, false, true),
     frameOf(640, 400, {0, 0, 640.4, 399.6})},
    {"UnusableBoundsShowNoWindow", {{0, 0}, {std::nan(""), 400}}, configured(480, 300, true, true),
     frameOf(480, 300, {})},
    {"NegativeWidthRefused", {{0, 0}, {800, 400}}, configured(-480, 300, true, true), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, SimCaptureFrameGeometry, ::testing::ValuesIn(frameCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::sim

namespace sorvan::sim {
namespace {

TEST_F(SimScreenCaptureTest, ListsTheDisplaysAndPhotographsOneWithoutTheWindowsLeftOut)
{
    const auto reply = list();
    ASSERT_TRUE(reply && std::holds_alternative<ShareableContent>(*reply));
    const std::vector<platform::ShareableDisplay>& displays = std::get<ShareableContent>(*reply).displays;
    // The displays stand side by side: the second begins at x 1440, where the first ends.
    const std::vector<platform::ShareableDisplay> expected{{1, {0, 0, 1440, 900}}, {2, {1440, 0, 1920, 1080}}};
    EXPECT_EQ(displays, expected);

    // A tenth of the display's points: the front window's middle (600, 350) is pixel (60, 35).
    StreamConfiguration tenth;
    tenth.width = 144;
    tenth.height = 90;
    // Takes a picture of the first display without the given windows. The final std::get throws if
    // the service answered with an error, so a failure can't pass for an image.
    const auto photograph = [&](std::vector<ShareableWindow> excluded) {
        std::optional<ScreenCaptureReply<ScreenCaptureImage>> image;
        capture_->captureImage(ContentFilter::displayExcludingWindows(displays[0], std::move(excluded)), tenth,
                               [&](ScreenCaptureReply<ScreenCaptureImage> r) { image = std::move(r); });
        loop_.runUntilIdle();
        return std::get<ScreenCaptureImage>(*image);
    };
    EXPECT_EQ(photograph({}).pixel(60, 35), 0xFF000000u | simApplicationColour(editor_));
    // The editor's other window also covers the point (600, 350), but it is minimised and
    // therefore not drawn. With the front window left out, the file manager's desktop window is
    // what remains there.
    const ScreenCaptureImage without = photograph({listed(front_, true)});
    EXPECT_EQ(without.width(), 144);
    EXPECT_EQ(without.pixel(60, 35), 0xFF000000u | simApplicationColour(finder_)) << "the desktop behind it";

    std::optional<ScreenCaptureReply<ScreenCaptureImage>> unplugged;
    // No display has the number 9, so the capture must end in an error although the filter itself
    // is well formed.
    capture_->captureImage(ContentFilter::displayExcludingWindows({9, {0, 0, 10, 10}}, {}), tenth,
                           [&](ScreenCaptureReply<ScreenCaptureImage> r) { unplugged = std::move(r); });
    loop_.runUntilIdle();
    ASSERT_TRUE(unplugged);
    EXPECT_EQ(std::get<ErrorObject>(*unplugged).code(), StreamError::noCaptureSource);
}

TEST_F(SimScreenCaptureTest, PointPixelScaleIsThatOfTheDisplayShowingTheContent)
{
    SimDisplay plain;
    plain.id = 3;
    // Joins on at x 3360, the right edge of the second display (1440 + 1920), so a window can lie
    // across the two.
    plain.frame = {3360, 0, 800, 600};
    plain.visibleFrame = plain.frame;
    plain.backingScaleFactor = 1;
    sim().desktop().addDisplay(plain);
    EXPECT_EQ(capture_->pointPixelScale(ContentFilter::displayExcludingWindows({3, plain.frame}, {})), 1.0);
    EXPECT_EQ(capture_->pointPixelScale(ContentFilter{listed(front_, true)}), 2.0);
    ShareableWindow mostlyOnTheThird = listed(front_, true);
    // Runs from x 3200 to 3800, with 160 points on the second display and 440 on the third. The
    // larger share decides, so the scale is the third display's 1.0.
    mostlyOnTheThird.frame = {3200, 100, 600, 400};
    EXPECT_EQ(capture_->pointPixelScale(ContentFilter{mostlyOnTheThird}), 1.0);
}

} // namespace
} // namespace sorvan::sim

namespace sorvan::sim {
namespace {

// The hue of a colour, in degrees.
int hueOf(std::uint32_t colour)
{
    const auto red = static_cast<double>((colour >> 16) & 0xFF);
    const auto green = static_cast<double>((colour >> 8) & 0xFF);
    const auto blue = static_cast<double>(colour & 0xFF);
    const double top = std::max({red, green, blue});
    const double chroma = top - std::min({red, green, blue});
    if (chroma == 0)
        return 0;
    double hue = top == red ? std::fmod((green - blue) / chroma, 6.0) : top == green ? (blue - red) / chroma + 2
                                                                                    : (red - green) / chroma + 4;
    hue *= 60;
    // Between red and blue the value is negative, as fmod keeps the sign of its first operand. For
    // red 255, green 0 and blue 128 it is about -0.5, so -30 degrees, which becomes 330.
    return static_cast<int>(std::lround(hue < 0 ? hue + 360 : hue));
}

// The default desktop's applications, two of them both "T", are told apart at a glance:
// their hues lie at least 30° apart.
TEST(SimApplicationColour, SetsTheDefaultApplicationsApartByHue)
{
    std::vector<int> hues;
    for (const char* identifier : {"com.apple.TextEdit", "com.apple.Terminal", "com.apple.Safari", "com.apple.finder",
                                   "com.apple.Notes"}) {
        // The bundle identifier is the one field filled in, so the colours compared here come from
        // processes that differ in nothing else.
        SimProcess process;
        process.bundleIdentifier = QString::fromLatin1(identifier);
        hues.push_back(hueOf(simApplicationColour(process)));
    }
    for (std::size_t i = 0; i < hues.size(); ++i) {
        // Starting at i + 1 compares each pair once and no hue with itself; five applications make
        // ten pairs.
        for (std::size_t j = i + 1; j < hues.size(); ++j) {
            const int apart = std::abs(hues[i] - hues[j]);
            // Hues lie on a circle, so the shorter way round counts. Hues of 350 and 10 differ by
            // 340 as numbers but are just 20 degrees apart.
            EXPECT_GE(std::min(apart, 360 - apart), 29) << i << " and " << j << ": " << hues[i] << "° and " << hues[j] << "°";
        }
    }
}

} // namespace
} // namespace sorvan::sim
