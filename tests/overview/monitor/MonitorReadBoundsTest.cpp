/*
 * Checks how readBounds turns an event into a window frame and what it writes about the read. The
 * first suite scripts the answers of the window's accessibility element and compares the returned
 * frame with the one log record the read adds. The second hands over events that fit no current
 * subscription and expects neither a frame nor a record. Both synchronize first, as the monitor
 * reads the frames of subscribed windows.
 */
#include "MonitorTestSupport.h"

#include <functional>

namespace sorvan::test {
namespace {

namespace AXErrorCode = platform::AXErrorCode;
using platform::AccessibilityValue;

// One scripted read and its outcome. Frame and error code are separate expectations: a read can
// give no frame and still log success, when both attributes answered but one value was missing or
// of another type.
struct BoundsCase {
    const char* name;
    sim::SimElementScript script;
    std::optional<WorkspaceRect> bounds;
    std::optional<platform::AXError> axError;  // none: left out
    const char* detail;
};

void PrintTo(const BoundsCase& c, std::ostream* os)
{
    *os << c.name;
}

// An empty optional is stored as an answer too, meaning an attribute without a value. Leaving the
// attribute out of the script, as the first case does, gives the window's real frame instead.
sim::SimElementScript answers(std::optional<AccessibilityValue> position, std::optional<AccessibilityValue> size)
{
    sim::SimElementScript script;
    script.readAnswers[platform::AXAttribute::position] = std::move(position);
    script.readAnswers[platform::AXAttribute::size] = std::move(size);
    return script;
}

// Success is left out of the script, so that attribute keeps its ordinary answer.
sim::SimElementScript errors(platform::AXError position, platform::AXError size)
{
    sim::SimElementScript script;
    if (position != AXErrorCode::success) {
        script.readErrors[platform::AXAttribute::position] = position;
    }
    if (size != AXErrorCode::success) {
        script.readErrors[platform::AXAttribute::size] = size;
    }
    return script;
}

class MonitorReadBounds : public MonitorTest, public ::testing::WithParamInterface<BoundsCase> {
protected:
    WindowNotificationEvent moved() const { return {identity(notes_), window_.number, QStringLiteral("AXMoved")}; }
};

TEST_P(MonitorReadBounds, ReadsTheFrameAndLogsTheRead)
{
    monitor().synchronize();
    // Scripted after the synchronisation, so the script affects the read and not the subscription.
    sim().desktop().scriptWindowElement(window_.number, GetParam().script);
    const std::size_t before = records().size();

    EXPECT_EQ(monitor().readBounds(moved()), GetParam().bounds);

    const std::vector<json::Value> all = records();
    // Exactly one record for the read, whether it succeeds or not; taking the last record below
    // relies on it.
    ASSERT_EQ(all.size(), before + 1);
    const json::Value& record = all.back();
    EXPECT_EQ(record.at("record"), "read-bounds");
    EXPECT_EQ(record.at("windowID"), window_.number);
    EXPECT_EQ(record.at("detail"), GetParam().detail);
    // The field must be missing, not zero, when no code is expected, because zero is the code for
    // success and is logged as such.
    EXPECT_EQ(record.contains("axError"), GetParam().axError.has_value());
    if (GetParam().axError) {
        EXPECT_EQ(record.at("axError"), *GetParam().axError);
    }
}

// A usable pair gives the frame, with whole numbers logged like 100.0 and fractions in short form,
// like 0.1. A zero width, a NaN or an undecodable value gives the geometry detail and no code. The
// other failed reads log both codes and report the position's, or the size's if the position
// succeeded: -25212 and -25204 give -25212, while 0 and -25205 give -25205. A value that is
// missing or of another type leaves both codes at 0, so success is logged without a frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorReadBounds,
    ::testing::Values(
        BoundsCase{"WholeNumbersKeepAFraction", {}, WorkspaceRect{100, 100, 400, 300}, AXErrorCode::success,
                   "x=100.0;y=100.0;width=400.0;height=300.0"},
        BoundsCase{"ShortestFraction",
                   answers(AccessibilityValue::fromPoint({-0.5, 25.25}), AccessibilityValue::fromSize({0.1, 300})),
                   WorkspaceRect{-0.5, 25.25, 0.1, 300}, AXErrorCode::success,
                   "x=-0.5;y=25.25;width=0.1;height=300.0"},
        BoundsCase{"ZeroWidthIsInvalid",
                   answers(AccessibilityValue::fromPoint({100, 100}), AccessibilityValue::fromSize({0, 300})),
                   std::nullopt, std::nullopt, "invalid AXValue geometry"},
        BoundsCase{"NotANumberIsInvalid",
                   answers(AccessibilityValue::fromPoint({std::nan(""), 100}), AccessibilityValue::fromSize({4, 3})),
                   std::nullopt, std::nullopt, "invalid AXValue geometry"},
        BoundsCase{"AnUndecodableValueIsInvalid",
                   answers(AccessibilityValue::undecodable(platform::AXValueType::cgPoint),
                           AccessibilityValue::fromSize({4, 3})),
                   std::nullopt, std::nullopt, "invalid AXValue geometry"},
        BoundsCase{"ThePositionsCodeWins", errors(AXErrorCode::cannotComplete, AXErrorCode::success), std::nullopt,
                   AXErrorCode::cannotComplete, "AXPosition=-25204; AXSize=0"},
        BoundsCase{"ThePositionsCodeWinsOverTheSizes", errors(AXErrorCode::noValue, AXErrorCode::cannotComplete),
                   std::nullopt, AXErrorCode::noValue, "AXPosition=-25212; AXSize=-25204"},
        BoundsCase{"TheSizesCodeWhenOnlyItFails", errors(AXErrorCode::success, AXErrorCode::attributeUnsupported),
                   std::nullopt, AXErrorCode::attributeUnsupported, "AXPosition=0; AXSize=-25205"},
        BoundsCase{"AValueOfAnotherTypeIsAFailedRead",
                   answers(AccessibilityValue::fromPoint({1, 2}), AccessibilityValue::fromText(QStringLiteral("4x3"))),
                   std::nullopt, AXErrorCode::success, "AXPosition=0; AXSize=0"},
        BoundsCase{"AMissingValueIsAFailedRead", answers(AccessibilityValue::fromPoint({1, 2}), std::nullopt),
                   std::nullopt, AXErrorCode::success, "AXPosition=0; AXSize=0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Events the monitor cannot match to a subscribed window of a live observation.
struct UnmatchedCase {
    const char* name;
    std::function<WindowNotificationEvent(const WindowNotificationEvent& moved, const sim::SimProcess& self)> event;
    // What happens on the desktop first, if anything.
    std::function<void(sim::SimDesktop&, const sim::SimProcess& notes)> change = {};
};

void PrintTo(const UnmatchedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MonitorReadBoundsUnmatched : public MonitorTest, public ::testing::WithParamInterface<UnmatchedCase> {};

TEST_P(MonitorReadBoundsUnmatched, GivesNoneAndWritesNothing)
{
    monitor().synchronize();
    const std::size_t before = records().size();
    const WindowNotificationEvent moved{identity(notes_), window_.number, QStringLiteral("AXMoved")};
    // Runs after the count is taken and without running the loop, so the monitor still holds its
    // observation from before the change, and a record written by the read would show.
    if (GetParam().change) {
        GetParam().change(sim().desktop(), notes_);
    }

    EXPECT_EQ(monitor().readBounds(GetParam().event(moved, self_)), std::nullopt);
    EXPECT_EQ(records().size(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorReadBoundsUnmatched,
    ::testing::Values(UnmatchedCase{"AnotherLaunchOfTheProcess",
                                    [](WindowNotificationEvent e, const sim::SimProcess&) {
                                        // A launch date one second off is enough to make it
                                        // another process, though bundle and pid agree.
                                        e.process.launchDate = e.process.launchDate->addSecs(1);
                                        return e;
                                    }},
                      UnmatchedCase{"NoWindowNumber",
                                    [](WindowNotificationEvent e, const sim::SimProcess&) {
                                        e.windowID.reset();
                                        return e;
                                    }},
                      UnmatchedCase{"AWindowNotSubscribedTo",
                                    [](WindowNotificationEvent e, const sim::SimProcess&) {
                                        *e.windowID += 100;
                                        // The fixture opens one window, so a number 100 higher
                                        // belongs to none that is subscribed to.
                                        return e;
                                    }},
                      UnmatchedCase{"AProcessRelaunchedSinceItsObservation",
                                    [](WindowNotificationEvent e, const sim::SimProcess&) { return e; },
                                    [](sim::SimDesktop& desktop, const sim::SimProcess& notes) {
                                        // The pid is reused with a launch date 60 seconds later.
                                        // The event still matches the stored observation, so it is
                                        // the running process that no longer fits.
                                        desktop.terminateProcess(notes.pid);
                                        sim::SimProcess relaunched = notes;
                                        relaunched.launchDate = notes.launchDate.addSecs(60);
                                        desktop.launchProcess(relaunched);
                                    }},
                      UnmatchedCase{"AProcessNotObserved",
                                    [](WindowNotificationEvent e, const sim::SimProcess& self) {
                                        // This program runs on the desktop too, but the monitor
                                        // does not observe its own process.
                                        e.process = {self.bundleIdentifier, self.pid, self.launchDate};
                                        return e;
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
