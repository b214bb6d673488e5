/*
 * Checks how a batch of notifications comes down to the bounds updates that can stand in for a
 * refresh. The batch holds a set, so equal events collapse on insertion. resolve then drops the
 * events of a process that has one needing a refresh and keeps one event per window for the
 * others.
 */
#include "overview/monitor/WindowNotificationBatch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sorvan {
namespace {

// Has a launch date, so that a case can make another process of the same pid by leaving it out.
const LiveProcessIdentity notes{QStringLiteral("com.example.notes"), 41,
                                QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC)};
const LiveProcessIdentity mail{QStringLiteral("com.example.mail"), 42, std::nullopt};

WindowNotificationEvent event(const LiveProcessIdentity& process, std::optional<std::uint32_t> window, const char* name)
{
    return {process, window, QString::fromLatin1(name)};
}

struct ResolveCase {
    const char* name;
    std::vector<WindowNotificationEvent> batch;
    // The resolved events, by window and process; one per window, so the choice among
    // several events of one window is free.
    std::vector<std::pair<std::int32_t, std::uint32_t>> resolvedWindows;
};

void PrintTo(const ResolveCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowNotificationBatchResolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(WindowNotificationBatchResolve, KeepsOneBoundsUpdatePerWindowOfAProcessThatNeedsNoRefresh)
{
    WindowNotificationBatch batch;
    for (const auto& e : GetParam().batch) {
        batch.events.insert(e);
    }
    std::vector<std::pair<std::int32_t, std::uint32_t>> windows;
    for (const WindowNotificationEvent& e : batch.resolve()) {
        EXPECT_FALSE(e.requiresRefresh()) << e.name.toStdString();
        // Relies on a resolved event having a window number; a resize without one makes its
        // process refresh instead.
        windows.emplace_back(e.process.processIdentifier, *e.windowID);
    }
    // The order in which resolve returns events is left open, so the expected pairs are written
    // sorted.
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(windows, GetParam().resolvedWindows);
}

// A refresh drops the updates of its own process alone. In the fourth case mail's new window 3
// discards mail's resize of window 4, while notes keeps 7 and 9. In the last case both events have
// pid 41, but the missing launch date makes the second another process, so the move of window 7
// stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowNotificationBatchResolve,
    ::testing::Values(
        ResolveCase{"AMoveAndATitleChangeOfOneProcessRefresh",
                    {event(notes, 7, "AXMoved"), event(notes, 8, "AXTitleChanged")},
                    {}},
        ResolveCase{"AMoveAndAResizeOfOneWindowGiveOneUpdate",
                    {event(notes, 7, "AXMoved"), event(notes, 7, "AXWindowResized")},
                    {{41, 7}}},
        ResolveCase{"AResizeWithoutANumberRefreshesItsProcess",
                    {event(notes, std::nullopt, "AXResized"), event(notes, 7, "AXMoved")},
                    {}},
        ResolveCase{"AnotherProcessesRefreshLeavesTheseUpdates",
                    {event(notes, 7, "AXMoved"), event(notes, 9, "AXWindowMoved"), event(mail, 3, "AXWindowCreated"),
                     event(mail, 4, "AXResized")},
                    {{41, 7}, {41, 9}}},
        ResolveCase{"ARelaunchedProcessIsAnotherProcess",
                    {event(notes, 7, "AXMoved"),
                     event({notes.applicationBundleIdentifier, 41, std::nullopt}, 7, "AXUIElementDestroyed")},
                    {{41, 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowNotificationEvent, ComparesEveryFieldSoRepeatsCollapse)
{
    WindowNotificationBatch batch;
    batch.events.insert(event(notes, 7, "AXMoved"));
    batch.events.insert(event(notes, 7, "AXMoved"));
    batch.events.insert(event(notes, std::nullopt, "AXMoved"));
    batch.events.insert(event(notes, 0, "AXMoved"));
    batch.events.insert(event(notes, 7, "AXResized"));
    // Five insertions leave four events: the repeated move of window 7 collapses, while no number,
    // number 0 and another name each stay distinct.
    EXPECT_EQ(batch.events.size(), 4u);
}

} // namespace
} // namespace sorvan
