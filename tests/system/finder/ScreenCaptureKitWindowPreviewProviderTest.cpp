/*
 * Runs the window preview provider against a simulated desktop and capture service and checks what
 * it reports, captures and logs. A request passes through three stages: repeated identities are
 * turned away, the shareable list is read once and matched, then frames are taken one after
 * another. The incremental form hands each result to a callback, the batch form returns a map, and
 * the tests reduce both to small comparable values. Time is virtual and moves only when the loop
 * is run, so cancellation can be placed exactly within a frame. The derived fixtures script
 * mismatches, service failures and slow captures on top of the common desktop.
 */
#include "foundation/LogCapture.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/testing/SimFlatFramePainter.h"
#include "system/finder/ScreenCaptureKitWindowPreviewProvider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace sorvan {
namespace {

using namespace std::chrono_literals;
using platform::ErrorObject;
using platform::ShareableWindow;
using sim::SimProcess;
using sim::SimWindow;
using Cause = WindowPreviewFailureCause;
using Stage = WindowPreviewStage;
namespace StreamError = platform::ScreenCaptureStreamError;

// The type matters inside braces: {{noOwner}} is meant as one owner that is absent, which a bare
// nullopt would leave open to another reading.
constexpr std::optional<std::int32_t> noOwner = std::nullopt;

// What a test sees of a capture result: the failure, or the image's size and its centre pixel
// (inside the window whatever its proportions, so it tells whose window was captured).
template <class Failure>
struct Seen {
    // Unset when an image was captured. When it is set, the size and centre keep their zeros, so
    // failures compare by the failure alone.
    std::optional<Failure> failure;
    int width = 0;
    int height = 0;
    std::uint32_t centre = 0;

    friend bool operator==(const Seen&, const Seen&) = default;
};

template <class Failure>
Seen<Failure> seenOf(const PreviewCaptureResult<Failure>& result)
{
    // A result holds either a failure or an image, so the image may be dereferenced only after
    // this test has found no failure.
    if (const Failure* failure = result.failure())
        return {*failure};
    const platform::ScreenCaptureImage& image = *result.image();
    // For a 480 × 300 image the pixel read is (240, 150).
    return {std::nullopt, image.width(), image.height(), image.pixel(image.width() / 2, image.height() / 2)};
}

// One call of the incremental form's callback, with the number of shareable-list reads made
// before it.
struct Report {
    WindowServerWindowIdentity identity;
    Seen<WindowPreviewFailure> seen;
    // Tells apart what was reported before the list was read (0) from what needed it (1).
    int listReads = 0;

    friend bool operator==(const Report&, const Report&) = default;
};

void PrintTo(const Report& report, std::ostream* os)
{
    *os << "window " << report.identity.cgWindowID << " of " << report.identity.processIdentifier << " after "
        << report.listReads << " list reads: ";
    if (report.seen.failure)
        *os << report.seen.failure->localizedMessage().toStdString();
    else
        *os << report.seen.width << "x" << report.seen.height << " centre " << std::hex << report.seen.centre << std::dec;
}

} // namespace

void PrintTo(const Seen<FinderWindowPreviewFailure>& seen, std::ostream* os)
{
    // The cause is given by its position among the alternatives, counted from 0, and not by its
    // contents.
    if (seen.failure)
        *os << "failed at " << rawValue(seen.failure->stage).toStdString() << " with cause #"
            << seen.failure->cause.cases().index();
    else
        *os << seen.width << "x" << seen.height << " centre " << std::hex << seen.centre << std::dec;
}

namespace {

// A provider over the simulated screen-capture service of a fresh desktop: the file manager
// with its desktop window (which the list leaves out) and one browser window, and an editor
// with a wide, a tall and a minimised window. Log lines are captured.
class PreviewProviderTest : public sim::SimDesktopTest {
protected:
    // The order matters: the base class sets up the desktop first, the capture service is built on
    // it, and the provider on the service. Service and provider share the loop's executor, so
    // nothing they schedule proceeds until a test runs the loop.
    void SetUp() override
    {
        sim::SimDesktopTest::SetUp();
        capture_ = std::make_shared<sim::SimScreenCapture>(sim().desktop().shared_from_this(), loop_.executor(),
                                                           loop_.clock(), std::make_shared<sim::SimFlatFramePainter>());
        provider_ = std::make_shared<ScreenCaptureKitWindowPreviewProvider>(loop_.executor(), capture_);
        finder_ = sim().launchApp(QStringLiteral("com.apple.finder"));
        const SimWindow desktopWindow = sim().openWindow(finder_, {{0, 0}, {1440, 900}});
        // Moves the window to a layer far below the 0 of ordinary windows, which is what keeps it
        // out of the list. Otherwise the count of listed windows in the mismatch cases would be 5
        // and not 4.
        sim().desktop().updateWindow(desktopWindow.number, [](SimWindow& w) { w.layer = -2147483623; });
        browser_ = sim().openWindow(finder_, {{40, 60}, {900, 500}});
        editor_ = sim().launchApp(QStringLiteral("com.example.editor"));
        wide_ = sim().openWindow(editor_, {{0, 30}, {800, 400}});
        tall_ = sim().openWindow(editor_, {{100, 100}, {300, 600}});
        minimised_ = sim().openWindow(editor_, {{200, 200}, {500, 500}});
        // Minimised after it was opened; it stays in the list and can still be captured.
        sim().desktop().setWindowMinimized(minimised_.number, true);
    }

    // The default launch date is the same on each call, so two calls for one window give equal
    // identities. Passing another date makes a distinct identity of the same window.
    static WindowServerWindowIdentity identity(const SimWindow& window, std::optional<QDateTime> launch = launchDate())
    {
        return {window.ownerPID, window.number, std::move(launch)};
    }

    // The source ID is chosen freely by the test and becomes the key in the maps of expected
    // results. Two source IDs for one window are two identities.
    static FinderWindowPreviewIdentity finderIdentity(const SimWindow& window, std::int64_t sourceWindowID)
    {
        return {sourceWindowID, window.number, window.ownerPID};
    }

    // A fixed moment and not the current time, as identities built at different points of a test
    // must compare equal.
    static QDateTime launchDate() { return QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC); }

    // The preview of a window of the application: 480 × 300 with the window's colour inside.
    template <class Failure = WindowPreviewFailure>
    static Seen<Failure> preview(const SimProcess& app)
    {
        // The size does not depend on the window: the 800 × 400 and the 300 × 600 windows both
        // give 480 × 300. The top byte is set because the frame is opaque, so a colour of 0x123456
        // would be expected as 0xFF123456.
        return {std::nullopt, 480, 300, 0xFF000000u | sim::simApplicationColour(app)};
    }

    static Seen<WindowPreviewFailure> failed(Stage stage, const WindowServerWindowIdentity& identity, Cause cause)
    {
        return {WindowPreviewFailure{stage, identity, std::move(cause)}};
    }

    static Seen<FinderWindowPreviewFailure> finderFailed(Stage stage, const FinderWindowPreviewIdentity& identity,
                                                         Cause cause)
    {
        return {FinderWindowPreviewFailure{stage, identity, std::move(cause)}};
    }

    // Counts from the start of the desktop, so a test that makes several requests sees their sum.
    int listReads()
    {
        return sim().desktop().callCount(QStringLiteral("SCShareableContent.getShareableContent"));
    }

    // The callback of the incremental form: it records each call in reports.
    WindowPreviewResultHandler recorder(std::shared_ptr<std::vector<Report>> reports)
    {
        // The handler keeps the records alive by itself but refers to the fixture through this, so
        // the task must not outlive the test. The reads are counted at the moment of the call, not
        // at the end.
        return [this, reports](WindowServerWindowIdentity identity, WindowPreviewCaptureResult result) {
            reports->push_back({std::move(identity), seenOf(result), listReads()});
            return done();
        };
    }

    // The provider expects a task from its callback; this one has nothing to wait for.
    static Task<void> done() { co_return; }

    std::vector<Report> captureIncrementally(std::vector<WindowServerWindowIdentity> identities)
    {
        auto reports = std::make_shared<std::vector<Report>>();
        // The loop is run until the task has finished, so the records are complete when they are
        // copied out.
        loop_.runTask(provider_->capturePreviews(std::move(identities), recorder(reports)));
        return *reports;
    }

    std::map<std::int64_t, Seen<FinderWindowPreviewFailure>> captureBatch(
        std::vector<FinderWindowPreviewIdentity> identities)
    {
        return seenBySourceWindow(loop_.runTask(provider_->capturePreviews(std::move(identities))));
    }

    static std::map<std::int64_t, Seen<FinderWindowPreviewFailure>> seenBySourceWindow(
        const FinderWindowPreviewResults& results)
    {
        std::map<std::int64_t, Seen<FinderWindowPreviewFailure>> seen;
        // emplace keeps the first result for a source ID and ignores a second, so each identity in
        // a batch needs its own source ID to be seen.
        for (const auto& [identity, result] : results)
            seen.emplace(identity.sourceWindowID, seenOf(result));
        return seen;
    }

    // The windows screenshots were asked of, in order.
    std::vector<std::uint32_t> capturedWindows() const
    {
        // Lists requests and not distinct windows: a window asked for under two identities appears
        // twice.
        std::vector<std::uint32_t> windows;
        for (const sim::SimCaptureRequest& request : capture_->captureRequests())
            windows.push_back(request.filter.desktopIndependentWindow.windowID);
        return windows;
    }

    std::vector<LogRecord> previewLog() const
    {
        std::vector<LogRecord> lines;
        for (const LogRecord& record : log_.records()) {
            // Other parts write to the same log; only the preview category is compared, so their
            // lines cannot disturb the expectations.
            if (record.category == QLatin1String(lcWindowPreview().categoryName()))
                lines.push_back(record);
        }
        return lines;
    }

    static LogRecord line(LogLevel level, const QString& text) { return {level, QStringLiteral("WindowPreview"), text}; }

    // Declared before the service and the provider that use its executor, and so destroyed after
    // them.
    VirtualLoop loop_;
    // Set to reveal because the tests compare whole lines, with window numbers, process
    // identifiers and error texts in them.
    LogCapture log_{LogPrivacy::reveal};
    std::shared_ptr<sim::SimScreenCapture> capture_;
    std::shared_ptr<ScreenCaptureKitWindowPreviewProvider> provider_;
    SimProcess finder_;
    SimProcess editor_;
    SimWindow browser_;
    SimWindow wide_;
    SimWindow tall_;
    SimWindow minimised_;
};

TEST_F(PreviewProviderTest, SendsOneSmallOpaqueFrameRequestPerWindow)
{
    EXPECT_EQ(captureIncrementally({identity(wide_)}), std::vector<Report>({{identity(wide_), preview(editor_), 1}}));

    platform::StreamConfiguration expected;
    expected.width = 480;
    expected.height = 300;
    expected.scalesToFit = true;
    expected.preservesAspectRatio = true;
    expected.showsCursor = false;
    expected.ignoreShadowsSingleWindow = true;
    expected.ignoreGlobalClipSingleWindow = true;
    expected.shouldBeOpaque = true;
    // The filter is expected to carry the complete list entry, with bounds, title, layer and
    // owner, and not just the window number.
    const ShareableWindow listed{wide_.number, wide_.bounds, QStringLiteral("editor"), 0, true,
                                 platform::ShareableApplication{editor_.pid, editor_.bundleIdentifier, editor_.name}};
    const sim::SimCaptureRequest request{platform::ContentFilter{listed}, expected};
    EXPECT_EQ(capture_->captureRequests(), std::vector<sim::SimCaptureRequest>{request});
    // One frame gives exactly one line, at info level.
    EXPECT_EQ(previewLog(), std::vector<LogRecord>{line(LogLevel::info,
                                                        QStringLiteral("Single-frame preview captured cgWindowID=%1 "
                                                                       "ownerPID=%2 pixels=480x300")
                                                            .arg(wide_.number)
                                                            .arg(editor_.pid))});
}

TEST_F(PreviewProviderTest, IncrementalFormReportsRepeatsBeforeReadingTheListThenCapturesTheRestInOrder)
{
    // Same window and owner, launched a minute later; it must not be counted as a repeat of the
    // tall window.
    const WindowServerWindowIdentity relaunched = identity(tall_, launchDate().addSecs(60));

    // The wide window is asked for three times, at the first, third and last place. It is reported
    // once with the count 3, before the list is read, and not captured at all. The other three
    // follow in the order asked, after a single read.
    const std::vector<Report> reports = captureIncrementally(
        {identity(wide_), identity(tall_), identity(wide_), relaunched, identity(minimised_), identity(wide_)});

    EXPECT_EQ(reports, (std::vector<Report>{
                           {identity(wide_),
                            failed(Stage::matchWindowIdentity, identity(wide_), Cause::DuplicateRequestedIdentity{3}), 0},
                           {identity(tall_), preview(editor_), 1},
                           {relaunched, preview(editor_), 1},
                           {identity(minimised_), preview(editor_), 1},
                       }))
        << "another launch date is another identity of the same window; a minimised window is still listed";
    EXPECT_EQ(listReads(), 1);
    // The tall window is captured twice, once for each of its two identities.
    EXPECT_EQ(capturedWindows(), (std::vector<std::uint32_t>{tall_.number, tall_.number, minimised_.number}));
}

TEST_F(PreviewProviderTest, BatchFormGivesOneEntryPerDistinctIdentity)
{
    const FinderWindowPreviewIdentity browser = finderIdentity(browser_, 11);
    const FinderWindowPreviewIdentity repeated = finderIdentity(browser_, 12);

    // Source 12 comes twice and fails with the count 2, while source 11 names the same window once
    // and is captured. Repeats are judged by the whole identity, not by the window number.
    EXPECT_EQ(captureBatch({repeated, browser, repeated}),
              (std::map<std::int64_t, Seen<FinderWindowPreviewFailure>>{
                  {11, preview<FinderWindowPreviewFailure>(finder_)},
                  {12, finderFailed(Stage::matchWindowIdentity, repeated, Cause::DuplicateRequestedIdentity{2})},
              }));
    EXPECT_EQ(capturedWindows(), std::vector<std::uint32_t>{browser_.number});
    // Only the captured frame is logged; the repeated identity leaves no line.
    EXPECT_EQ(previewLog(),
              std::vector<LogRecord>{line(LogLevel::info, QStringLiteral("Single-frame preview captured sourceWindowID=11 "
                                                                         "cgWindowID=%1 finderPID=%2 pixels=480x300")
                                                              .arg(browser_.number)
                                                              .arg(finder_.pid))});
}

TEST_F(PreviewProviderTest, RequestsWithNothingToCaptureNeverReadTheList)
{
    EXPECT_TRUE(captureIncrementally({}).empty());
    EXPECT_TRUE(captureBatch({}).empty());
    EXPECT_EQ(captureIncrementally({identity(wide_), identity(wide_)}),
              std::vector<Report>({{identity(wide_),
                                    failed(Stage::matchWindowIdentity, identity(wide_), Cause::DuplicateRequestedIdentity{2}),
                                    0}}));
    EXPECT_EQ(captureBatch({finderIdentity(browser_, 5), finderIdentity(browser_, 5)}).size(), 1u);
    // Covers all four calls above: two empty requests and two whose identities are nothing but
    // repeats.
    EXPECT_EQ(listReads(), 0);
    EXPECT_TRUE(capturedWindows().empty());
}

// A window that cannot be matched in the list: the cause, and nothing is captured. Each
// function is given the editor's wide window.
struct MismatchCase {
    // Also used as the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Runs before the request and changes what the service will list; listAsIs leaves it alone.
    std::function<void(sim::SimScreenCapture&, const SimWindow&)> script;
    // These are functions because window numbers and process identifiers exist only once the
    // fixture has opened its windows.
    std::function<WindowServerWindowIdentity(const SimWindow&)> requested;
    std::function<Cause(const SimWindow&)> cause;
};

void PrintTo(const MismatchCase& c, std::ostream* os)
{
    *os << c.name;
}

// Fills in just the fields that matching needs. Without an owner, owningApplication stays unset,
// which is not the same as an owner with another process identifier.
ShareableWindow listedAs(const SimWindow& window, std::optional<std::int32_t> owner)
{
    ShareableWindow listed;
    listed.windowID = window.number;
    if (owner)
        listed.owningApplication = platform::ShareableApplication{*owner, {}, {}};
    return listed;
}

class PreviewMismatch : public PreviewProviderTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(PreviewMismatch, FailsTheMatchWithoutCapturing)
{
    GetParam().script(*capture_, wide_);
    const WindowServerWindowIdentity requested = GetParam().requested(wide_);

    // The read count is 1 because a mismatch can only be found by reading the list, even when the
    // answer is scripted.
    EXPECT_EQ(captureIncrementally({requested}),
              std::vector<Report>({{requested, failed(Stage::matchWindowIdentity, requested, GetParam().cause(wide_)), 1}}));
    EXPECT_TRUE(capturedWindows().empty());
    // A failed match is reported to the caller but not logged, unlike a failure of the service.
    EXPECT_TRUE(previewLog().empty());
}

void listAsIs(sim::SimScreenCapture&, const SimWindow&) {}

// The identity that would match if the list were left alone, so the script is the only reason for
// the failure. It has no launch date.
WindowServerWindowIdentity itself(const SimWindow& wide)
{
    return {wide.ownerPID, wide.number, std::nullopt};
}

const MismatchCase mismatchCases[] = {
    // The file manager's browser window and the editor's three are listed; its desktop window
    // is left out.
    {"WindowNotListed", listAsIs,
     [](const SimWindow& wide) { return WindowServerWindowIdentity{wide.ownerPID, 9999, std::nullopt}; },
     [](const SimWindow&) { return Cause(Cause::WindowIDNotFound{4}); }},
    {"OwnedByAnotherProcess", listAsIs,
     [](const SimWindow& wide) { return WindowServerWindowIdentity{4242, wide.number, std::nullopt}; },
     [](const SimWindow& wide) { return Cause(Cause::OwnerPIDMismatch{{wide.ownerPID}}); }},
    {"ListedWithoutOwner",
     [](sim::SimScreenCapture& c, const SimWindow& wide) { c.listWithoutOwningApplication(wide.number); }, itself,
     [](const SimWindow&) { return Cause(Cause::OwnerPIDMismatch{{noOwner}}); }},
    {"ListedTwice",
     [](sim::SimScreenCapture& c, const SimWindow& wide) {
         // All three entries have the window's number, but the middle one has no owner. Entries 0
         // and 2 match fully, so the cause names the positions 0 and 2, counted in the list as it
         // was given.
         c.answerShareableWindows(
             std::vector<ShareableWindow>{listedAs(wide, wide.ownerPID), listedAs(wide, noOwner), listedAs(wide, wide.ownerPID)});
     },
     itself, [](const SimWindow&) { return Cause(Cause::DuplicateIdentity{{0, 2}}); }},
};

// ValuesIn copies the table, and the generator replaces the default numbers with the case names.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewMismatch, ::testing::ValuesIn(mismatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure of the service: of the list (every identity fails at the first stage, logged
// once) or of each screenshot. Only the stream domain's -3801 is a refused permission.
struct ServiceFailureCase {
    const char* name;
    // Chooses where the error is injected, and with it the stage and the log lines to expect.
    bool ofTheList;
    ErrorObject error;
    // The expected classification, written out for each case and not computed from the error, so
    // that the test does not repeat the provider's rule.
    bool permissionDenied;
};

void PrintTo(const ServiceFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewServiceFailure : public PreviewProviderTest, public ::testing::WithParamInterface<ServiceFailureCase> {
protected:
    // The error for a screenshot is set on the wide and the browser window only. The tall window
    // stays capturable, which shows that one failed frame does not end the request.
    void SetUp() override
    {
        PreviewProviderTest::SetUp();
        const ErrorObject& error = GetParam().error;
        if (GetParam().ofTheList) {
            capture_->failShareableContent(error);
        } else {
            capture_->failCapture(wide_.number, error);
            capture_->failCapture(browser_.number, error);
        }
    }

    // Both kinds of cause carry a snapshot of the same error, so a refused permission keeps its
    // domain, code and description too.
    Cause cause() const
    {
        const NSErrorSnapshot snapshot(GetParam().error);
        return GetParam().permissionDenied ? Cause(Cause::PermissionDenied{snapshot}) : Cause(Cause::System{snapshot});
    }

    Stage stage() const { return GetParam().ofTheList ? Stage::loadShareableContent : Stage::captureSingleFrame; }

    // The part that all failure lines have in common; the tests put the words for the list or for
    // the window in front of it.
    QString errorText() const
    {
        const ErrorObject& error = GetParam().error;
        return QStringLiteral("domain=%1 code=%2 description=%3")
            .arg(error.domain())
            .arg(error.code())
            .arg(error.description());
    }
};

TEST_P(PreviewServiceFailure, FailsEachIdentityItConcerns)
{
    const std::vector<Report> reports = captureIncrementally({identity(wide_), identity(tall_)});

    // A list failure reaches the tall window as well, while a failed frame concerns only the wide
    // one.
    const Seen<WindowPreviewFailure> tallSeen =
        GetParam().ofTheList ? failed(stage(), identity(tall_), cause()) : preview(editor_);
    EXPECT_EQ(reports, (std::vector<Report>{{identity(wide_), failed(stage(), identity(wide_), cause()), 1},
                                            {identity(tall_), tallSeen, 1}}));
    if (GetParam().ofTheList) {
        // Two identities failed but the list was read once, so there is one line.
        EXPECT_EQ(previewLog(),
                  std::vector<LogRecord>{line(LogLevel::error, QStringLiteral("SCShareableContent failed ") + errorText())});
        EXPECT_TRUE(capturedWindows().empty());
    } else {
        // Only the first line is compared: the tall window is captured next and logs its own
        // success after it.
        EXPECT_EQ(previewLog().front(),
                  line(LogLevel::error, QStringLiteral("Single-frame preview failed cgWindowID=%1 ownerPID=%2 ")
                                            .arg(wide_.number)
                                            .arg(editor_.pid)
                                        + errorText()));
    }
}

TEST_P(PreviewServiceFailure, FailsEachFileManagerIdentityItConcerns)
{
    const FinderWindowPreviewIdentity browser = finderIdentity(browser_, 3);

    EXPECT_EQ(captureBatch({browser}),
              (std::map<std::int64_t, Seen<FinderWindowPreviewFailure>>{{3, finderFailed(stage(), browser, cause())}}));
    // The batch form names the source window and finderPID where the incremental form has
    // ownerPID, so its line is checked separately.
    if (!GetParam().ofTheList) {
        EXPECT_EQ(previewLog(), std::vector<LogRecord>{line(
                                    LogLevel::error, QStringLiteral("Single-frame preview failed sourceWindowID=3 "
                                                                    "cgWindowID=%1 finderPID=%2 ")
                                                             .arg(browser_.number)
                                                             .arg(finder_.pid)
                                                         + errorText())});
    }
}

// The pairs are chosen to differ in one respect: the same code in another domain, or another code
// in the stream domain, must both give a System cause.
const ServiceFailureCase serviceFailureCases[] = {
    {"ListDeclined", true, ErrorObject(StreamError::domain, -3801, QStringLiteral("The user declined TCCs")), true},
    {"ListInternalError", true, ErrorObject(StreamError::domain, -3811, QStringLiteral("internal")), false},
    {"ListDeclinedCodeOfAnotherDomain", true, ErrorObject(QStringLiteral("NSOSStatusErrorDomain"), -3801, QStringLiteral("x")),
     false},
    {"FrameDeclined", false, ErrorObject(StreamError::domain, -3801, QStringLiteral("The user declined TCCs")), true},
    {"FrameSourceGone", false, ErrorObject(StreamError::domain, -3815, QStringLiteral("no source")), false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PreviewServiceFailure, ::testing::ValuesIn(serviceFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewProviderTest, RecordingNotAllowedDeniesEveryIdentity)
{
    // Here the service itself makes up the error, unlike the scripted failures. The test therefore
    // checks the stage and the kind of cause, not the error's fields.
    capture_->setAccessAllowed(false);

    const std::vector<Report> reports = captureIncrementally({identity(wide_), identity(tall_), identity(minimised_)});
    const std::map<std::int64_t, Seen<FinderWindowPreviewFailure>> finderResults =
        captureBatch({finderIdentity(browser_, 1), finderIdentity(browser_, 2)});

    // Asserted first, since the loop below would pass without checking anything if no reports had
    // come.
    ASSERT_EQ(reports.size(), 3u);
    for (const Report& report : reports) {
        ASSERT_TRUE(report.seen.failure);
        EXPECT_EQ(report.seen.failure->stage, Stage::loadShareableContent);
        EXPECT_TRUE(std::holds_alternative<Cause::PermissionDenied>(report.seen.failure->cause.cases()));
    }
    ASSERT_EQ(finderResults.size(), 2u);
    for (const auto& [source, seen] : finderResults) {
        ASSERT_TRUE(seen.failure);
        EXPECT_EQ(seen.failure->stage, Stage::loadShareableContent);
        EXPECT_TRUE(std::holds_alternative<Cause::PermissionDenied>(seen.failure->cause.cases()));
    }
    // Five identities failed in two requests, so the line belongs to the reading of the list and
    // not to the identity.
    EXPECT_EQ(previewLog().size(), 2u) << "one line per request";
}

// Each screenshot takes a second, so a test can cancel a request while one is under way.
class PreviewCancellation : public PreviewProviderTest {
protected:
    // With one second for each frame, the first runs from 0 to 1 s and the second from 1 to 2 s. A
    // cancellation at 1.5 s therefore falls inside the second frame.
    void SetUp() override
    {
        PreviewProviderTest::SetUp();
        capture_->delayCapture(1s);
    }
};

TEST_F(PreviewCancellation, IncrementalFormStopsCallingBackAndDropsTheFrameUnderWay)
{
    auto reports = std::make_shared<std::vector<Report>>();
    // Spawned and not run to its end, so the test keeps a handle to cancel while the loop stands
    // still.
    const TaskHandle<void> request = spawn(
        loop_.executor(), provider_->capturePreviews({identity(wide_), identity(tall_), identity(minimised_)}, recorder(reports)));
    loop_.runFor(1500ms);
    request.cancel();
    loop_.runUntilIdle();

    ASSERT_TRUE(request.isFinished());
    // Cancellation is a normal end for this form: the task returns and does not throw.
    EXPECT_NO_THROW(request.result());
    // Only the wide window was reported before the cancellation; the tall window's frame finished
    // afterwards and is dropped.
    EXPECT_EQ(*reports, std::vector<Report>({{identity(wide_), preview(editor_), 1}}));
    EXPECT_EQ(capturedWindows(), (std::vector<std::uint32_t>{wide_.number, tall_.number}))
        << "the frame under way is taken but not reported; the last window is not captured";
}

TEST_F(PreviewCancellation, IncrementalFormReportsRepeatsEvenWhenCancelledFirst)
{
    auto reports = std::make_shared<std::vector<Report>>();
    const TaskHandle<void> request =
        spawn(loop_.executor(), provider_->capturePreviews({identity(tall_), identity(wide_), identity(tall_)}, recorder(reports)));
    // Cancelled before the loop is run at all. The repeat is still reported, but the list is not
    // read and the wide window gets no report.
    request.cancel();
    loop_.runUntilIdle();

    EXPECT_EQ(*reports, std::vector<Report>({{identity(tall_),
                                              failed(Stage::matchWindowIdentity, identity(tall_),
                                                     Cause::DuplicateRequestedIdentity{2}),
                                              0}}));
    EXPECT_EQ(listReads(), 0);
}

TEST_F(PreviewCancellation, BatchFormKeepsWhatWasHandledBeforeTheCancellation)
{
    // Two more file manager windows are needed, because the batch form takes only identities of
    // that application and the fixture opens just one listed window for it.
    const SimWindow second = sim().openWindow(finder_, {{500, 100}, {600, 600}});
    const SimWindow third = sim().openWindow(finder_, {{600, 100}, {600, 600}});
    const FinderWindowPreviewIdentity repeated = finderIdentity(browser_, 1);
    // Source 1 is a repeat and fails at once, without using any time. Source 2 takes the first
    // second, source 3 is under way at 1.5 s, and source 4 has not begun.
    const TaskHandle<FinderWindowPreviewResults> request =
        spawn(loop_.executor(), provider_->capturePreviews({repeated, finderIdentity(browser_, 2), repeated,
                                                             finderIdentity(second, 3), finderIdentity(third, 4)}));
    loop_.runFor(1500ms);
    request.cancel();
    loop_.runUntilIdle();

    ASSERT_TRUE(request.isFinished());
    // Unlike the incremental form, the batch keeps the frame that was under way. Source 4 is
    // simply absent, so a caller must not expect an entry for each identity after a cancellation.
    EXPECT_EQ(seenBySourceWindow(request.result()),
              (std::map<std::int64_t, Seen<FinderWindowPreviewFailure>>{
                  {1, finderFailed(Stage::matchWindowIdentity, repeated, Cause::DuplicateRequestedIdentity{2})},
                  {2, preview<FinderWindowPreviewFailure>(finder_)},
                  {3, preview<FinderWindowPreviewFailure>(finder_)},
              }))
        << "the window under way when cancelled keeps its frame; the one after it gets no entry";
    EXPECT_EQ(capturedWindows(), (std::vector<std::uint32_t>{browser_.number, second.number}));
}

TEST_F(PreviewCancellation, AFileManagerFrameOfACancelledTaskIsNotTaken)
{
    const FinderWindowPreviewIdentity browser = finderIdentity(browser_, 8);
    ShareableWindow listed;
    listed.windowID = browser_.number;
    // Calls the single-frame step directly, past the list and the matching, so a list entry with
    // nothing but a window number is enough.
    const TaskHandle<FinderWindowPreviewCaptureResult> frame =
        spawn(loop_.executor(), provider_->captureFinderWindowFrame(listed, browser));
    frame.cancel();
    loop_.runUntilIdle();

    ASSERT_TRUE(frame.isFinished());
    // Put together by hand because no service error lies behind it: the provider itself describes
    // the cancellation, and this fixes the domain, code and text it uses.
    NSErrorSnapshot cancelled;
    cancelled.domain = QStringLiteral("NSCocoaErrorDomain");
    cancelled.code = 3072;
    cancelled.description = QStringLiteral("预览任务在单帧截图前被取消");
    EXPECT_EQ(seenOf(frame.result()), finderFailed(Stage::captureSingleFrame, browser, Cause::System{cancelled}));
    // Cancellation is noticed before the screenshot is asked for, so no request is sent; it is not
    // logged as a failure either.
    EXPECT_TRUE(capturedWindows().empty());
    EXPECT_TRUE(previewLog().empty());
}

} // namespace
} // namespace sorvan
