/*
 * Checks which window is selected for an application, or whether the user must choose or nothing
 * is available. One table runs the selection that takes an application and hints; a separate test
 * runs the shorter form that takes only a preference, the windows and the claimed identities. Both
 * draw on the same few windows and compare whole results, with claimed windows passed as a set of
 * identities.
 */
#include "WindowFixtures.h"

#include "system/windows/selection/WorkspaceWindowSelection.h"

#include <gtest/gtest.h>

namespace sorvan {

// Readable failure messages; found by argument-dependent lookup in the type's namespace.
void PrintTo(const WorkspaceWindowSelection& selection, std::ostream* os)
{
    // selectedWindow() gives a null pointer unless a window was selected, so the pointer serves as
    // the test for that case; what is neither selected nor a choice is printed as unavailable.
    if (const WorkspaceWindowID* id = selection.selectedWindow())
        *os << "selected(" << id->windowID << ")";
    else if (std::holds_alternative<WorkspaceWindowSelection::Choose>(selection.cases()))
        *os << "choose";
    else
        *os << "unavailable";
}

namespace {

using namespace sorvan::testkit;

const QString report = QStringLiteral("file:///Users/a/report.txt");

WorkspaceWindowSelection selected(const WorkspaceWindow& w)
{
    return WorkspaceWindowSelection::selected(w.id);
}

// The editor's windows 1 and 2 show the report, 1 titled "Report"; 3 is untitled; the viewer's
// window 9 shows the report too and never counts for the editor.
const WorkspaceWindow reportWindow = window(editor, 1, QStringLiteral("Report"), report);
// Shares the document with window 1 but not the exact title, so the title has to decide between
// them.
const WorkspaceWindow reportCopy = window(editor, 2, QStringLiteral("Report (2)"), report);
const WorkspaceWindow untitled = window(editor, 3);
const WorkspaceWindow viewerWindow = window(viewer, 9, QStringLiteral("Report"), report);
// The viewer's window comes first and has the same title and document as window 1, so a selection
// that ignored the application would show up here. The windows must be defined above this list,
// which copies them.
const std::vector<WorkspaceWindow> desktop{viewerWindow, reportWindow, reportCopy, untitled};

// Names exactly one editor window: the document leaves 1 and 2, the title leaves 1.
const WorkspaceWindowMatch reportHints{QStringLiteral("Report"), report, std::nullopt};

struct SelectCase {
    const char* name;
    std::optional<WorkspaceWindowMatch> match;
    std::optional<WorkspaceWindowID> preferred;
    std::vector<WorkspaceWindow> windows;
    WorkspaceWindowIDSet claimed;
    // The whole result is compared, so a row fails on the wrong window as well as on the wrong
    // kind of outcome.
    WorkspaceWindowSelection expected;
};

void PrintTo(const SelectCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectWithHints : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectWithHints, FollowsPreferenceThenHintsThenChoice)
{
    const auto& c = GetParam();
    EXPECT_EQ(WorkspaceWindowSelection::select(editor, c.match, c.preferred, c.windows, c.claimed), c.expected);
}

// A claimed window named by the hints is not replaced silently: with 1 claimed while 2 and 3 are
// free, the result is a choice. With 1, 2 and 3 claimed it is unavailable, although the viewer's
// window 9 is unclaimed. An accessibility identifier alone does not count as a hint, so with 1 and
// 2 claimed the single free window 3 is selected.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectWithHints,
    ::testing::Values(
        SelectCase{"the hints name one free window", reportHints, std::nullopt, desktop, {}, selected(reportWindow)},
        SelectCase{"a free preferred window wins over the hints", reportHints, untitled.id, desktop, {},
                   selected(untitled)},
        SelectCase{"the named window is claimed and others are free", reportHints, std::nullopt, desktop,
                   {reportWindow.id}, WorkspaceWindowSelection::choose()},
        SelectCase{"the named window is claimed and no other is free", reportHints, std::nullopt, desktop,
                   {reportWindow.id, reportCopy.id, untitled.id}, WorkspaceWindowSelection::unavailable()},
        SelectCase{"hints that name nobody leave the choice", WorkspaceWindowMatch{QStringLiteral("Nothing"), std::nullopt, std::nullopt},
                   std::nullopt, desktop, {}, WorkspaceWindowSelection::choose()},
        SelectCase{"no window of the application at all", reportHints, std::nullopt, {viewerWindow}, {},
                   WorkspaceWindowSelection::unavailable()},
        // Without usable hints the rules without hints apply to the application's windows.
        SelectCase{"no hints and one free window", std::nullopt, std::nullopt, {viewerWindow, untitled}, {},
                   selected(untitled)},
        SelectCase{"hints without title or document count as none",
                   WorkspaceWindowMatch{std::nullopt, std::nullopt, QStringLiteral("main")}, std::nullopt, desktop,
                   {reportWindow.id, reportCopy.id}, selected(untitled)},
        SelectCase{"a claimed preferred window with the hints naming it", reportHints, reportWindow.id, desktop,
                   {reportWindow.id}, WorkspaceWindowSelection::choose()}));

TEST(SelectWithoutHints, TheRulesOfPreferenceAndCount)
{
    // This form of select takes no application, so the list holds only the editor's windows.
    const std::vector<WorkspaceWindow> two{reportWindow, untitled};
    using S = WorkspaceWindowSelection;
    // Without a preference the number of free windows decides: one is selected, two need a choice,
    // none is unavailable.
    EXPECT_EQ(S::select(std::nullopt, two, {reportWindow.id}), selected(untitled));
    EXPECT_EQ(S::select(std::nullopt, two, {}), S::choose());
    EXPECT_EQ(S::select(std::nullopt, two, {reportWindow.id, untitled.id}), S::unavailable());
    // A free preference settles it even though two windows are free.
    EXPECT_EQ(S::select(untitled.id, two, {}), selected(untitled));
    // A claimed preference asks the user even when one window is left.
    EXPECT_EQ(S::select(reportWindow.id, two, {reportWindow.id}), S::choose());
    // Asking needs at least one free window, so a claimed preference with nothing left is
    // unavailable.
    EXPECT_EQ(S::select(reportWindow.id, two, {reportWindow.id, untitled.id}), S::unavailable());
    // A preferred identity that is not in the list is not selected; with an empty list there is
    // nothing to choose from either.
    EXPECT_EQ(S::select(reportWindow.id, {}, {}), S::unavailable());
}

} // namespace
} // namespace sorvan
