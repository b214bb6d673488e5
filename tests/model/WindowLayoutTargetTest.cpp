/*
 * Checks which live windows a stored layout target matches. A table pairs targets with the facts
 * of a window; liveWindow() turns the facts into a LiveWindow, and one parameterised test compares
 * the answer of matches() with the table. Finder targets go by window kind, process number and
 * window-server number, application targets by process identity and accessibility token.
 */
#include "model/LiveWindow.h"
#include "model/WindowLayoutTarget.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan {
namespace {

const QDateTime kLaunched(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc());
const LiveProcessIdentity kFinder{QStringLiteral("com.apple.finder"), 90, kLaunched};
const LiveProcessIdentity kEditor{QStringLiteral("com.example.editor"), 101, kLaunched};

// The kind of window the target is matched against: its kind, process, accessibility token
// (none: no accessibility identity) and window-server number (none: no window-server identity).
struct WindowFacts {
    LiveWindowKind kind;
    LiveProcessIdentity process;
    std::optional<std::int32_t> token;
    std::optional<std::uint32_t> number;
};

struct MatchCase {
    const char* name;
    WindowLayoutTarget target;
    WindowFacts window;
    bool matches;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes, so it must stay in the namespace of MatchCase.
void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

// A missing token or number leaves out the whole identity it belongs to. The window ID is random
// on each call, so no expected match can rest on it.
LiveWindow liveWindow(const WindowFacts& facts)
{
    std::optional<AccessibilityWindowIdentity> accessibility;
    if (facts.token)
        accessibility = AccessibilityWindowIdentity{facts.process, {*facts.token}};
    std::optional<WindowServerWindowIdentity> server;
    if (facts.number)
        server = WindowServerWindowIdentity{facts.process.processIdentifier, *facts.number, facts.process.launchDate};
    return LiveWindow({QUuid::createUuid()}, facts.kind, facts.process, QString(), QString(), {},
                      LiveWindowDesktopMembership::verifiedCurrent(), {}, LiveWindowReadState::current(), accessibility,
                      server, WindowListingEligibility::eligible(), kLaunched);
}

// Same bundle and process number as kEditor, launched 60 s later, as when the system reuses a
// process number.
const LiveProcessIdentity kRelaunchedEditor{QStringLiteral("com.example.editor"), 101, kLaunched.addSecs(60)};

// The values of a Finder target are its Finder ID, the window-server number and the process
// number, and the first plays no part in the match. In the row with {4, 31, 101} both numbers fit
// the editor's window, so the window kind alone must rule it out.
const MatchCase matchCases[] = {
    {"FinderWindowOfItsProcessWithItsNumber", WindowLayoutTarget::finder({4, 31, 90}),
     {LiveWindowKind::finder, kFinder, std::nullopt, 31}, true},
    {"FinderWindowWhateverItsFinderID", WindowLayoutTarget::finder({99, 31, 90}),
     {LiveWindowKind::finder, kFinder, std::nullopt, 31}, true},
    {"FinderWindowWithAnotherNumber", WindowLayoutTarget::finder({4, 31, 90}),
     {LiveWindowKind::finder, kFinder, std::nullopt, 32}, false},
    {"FinderWindowOfAnotherProcess", WindowLayoutTarget::finder({4, 31, 91}),
     {LiveWindowKind::finder, kFinder, std::nullopt, 31}, false},
    {"FinderWindowWithoutWindowServerIdentity", WindowLayoutTarget::finder({4, 31, 90}),
     {LiveWindowKind::finder, kFinder, std::nullopt, std::nullopt}, false},
    {"ApplicationWindowWithTheFinderTargetsNumbers", WindowLayoutTarget::finder({4, 31, 101}),
     {LiveWindowKind::application, kEditor, 2, 31}, false},
    {"ApplicationWindowWithTheSameAccessibilityIdentity", WindowLayoutTarget::application({kEditor, {2}}),
     {LiveWindowKind::application, kEditor, 2, 31}, true},
    {"ApplicationWindowOfAnotherLaunch", WindowLayoutTarget::application({kRelaunchedEditor, {2}}),
     {LiveWindowKind::application, kEditor, 2, 31}, false},
    {"ApplicationWindowWithAnotherToken", WindowLayoutTarget::application({kEditor, {3}}),
     {LiveWindowKind::application, kEditor, 2, 31}, false},
    {"WindowWithoutAccessibilityIdentity", WindowLayoutTarget::application({kEditor, {2}}),
     {LiveWindowKind::application, kEditor, std::nullopt, 31}, false},
};

class WindowLayoutTargetMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WindowLayoutTargetMatch, NamesAWindowByItsNativeIdentityOnly)
{
    EXPECT_EQ(GetParam().target.matches(liveWindow(GetParam().window)), GetParam().matches);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Model, WindowLayoutTargetMatch, ::testing::ValuesIn(matchCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
