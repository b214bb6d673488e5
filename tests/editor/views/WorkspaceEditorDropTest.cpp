/*
 * Tests what a drop on the editor leads to for given payloads and a given list. listed() offers
 * Notes as an app to launch and two Mail windows, with() changes one thing in such a context, and
 * each case names the outcome expected: an application, a window row or a refusal. Payloads come
 * from the production helpers or, in a few cases, are written out by hand.
 */
#include "../ListedWindow.h"

#include "editor/views/WorkspaceEditorDrop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvan::views {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");
const QString kMail = QStringLiteral("com.example.mail");

// The token also sets the number 400 above it, so token 2 gives the 402:2 in the payload of
// UnknownLaunchDate, where a missing launch time reads "unknown".
WorkspaceEditorWindowRow rowOf(const QString& bundleIdentifier, std::int32_t token, std::optional<QDateTime> launched)
{
    return WorkspaceEditorWindowRow{
        test::listedWindow(WorkspaceWindowID{WorkspaceApplication{bundleIdentifier, {}}, 400 + token, token, launched}),
        std::nullopt, std::nullopt};
}

const WorkspaceEditorWindowRow kDated = rowOf(kMail, 1, QDateTime::fromMSecsSinceEpoch(1'700'000'000'250));
const WorkspaceEditorWindowRow kUndated = rowOf(kMail, 2, std::nullopt);

// Mail has two listed windows; Notes is only launchable.
WorkspaceEditorDropContext listed()
{
    WorkspaceEditorDropContext context;
    context.launchOnlyChoices = {WorkspaceApplicationChoice{WorkspaceApplication{kNotes, QStringLiteral("Notes")}, {}}};
    context.applicationWindows = {{kMail, {kDated, kUndated}}};
    return context;
}

enum class Outcome { refused, application, window };

struct DropCase {
    const char* name;
    QStringList items;
    WorkspaceEditorDropContext context;
    Outcome outcome;
    QString expected; // the bundle identifier assigned, or the window row's payload
};

void PrintTo(const DropCase& c, std::ostream* os)
{
    *os << c.name;
}

// A plain function pointer is enough because the changes capture nothing. Each call starts from a
// fresh listed(), so one case's change cannot leak into another.
WorkspaceEditorDropContext with(void (*change)(WorkspaceEditorDropContext&))
{
    WorkspaceEditorDropContext context = listed();
    change(context);
    return context;
}

class Drop : public ::testing::TestWithParam<DropCase> {};

TEST_P(Drop, TakesOnlyWhatTheListOffersNow)
{
    const DropCase& c = GetParam();
    const WorkspaceEditorDropAction action = workspaceEditorDropAction(c.items, c.context);
    switch (c.outcome) {
    case Outcome::refused:
        EXPECT_TRUE(std::holds_alternative<WorkspaceEditorDropRefused>(action));
        break;
    case Outcome::application:
        // Has to stop the test on a mismatch, since std::get below throws for the wrong
        // alternative.
        ASSERT_TRUE(std::holds_alternative<WorkspaceEditorDropApplication>(action));
        EXPECT_EQ(std::get<WorkspaceEditorDropApplication>(action).bundleIdentifier, c.expected);
        break;
    case Outcome::window:
        ASSERT_TRUE(std::holds_alternative<WorkspaceEditorDropWindow>(action));
        EXPECT_EQ(std::get<WorkspaceEditorDropWindow>(action).row.dragPayload(), c.expected);
        break;
    }
}

// Built from kNotes, so it has to stay below it: these constants are initialised in the order of
// their definition.
const QString kLaunchNotes = workspaceLaunchDragPayload(kNotes);

// Locked, Busy and Loading each spoil an otherwise valid drop with one flag. Launch identifiers
// must match in letter case, and an empty one is refused even when an empty choice is listed. A
// launch payload for Mail is refused because Mail is offered through its windows, not as a launch
// choice. WindowNoLongerListed erases kDated, the first row, before dropping it.
INSTANTIATE_TEST_SUITE_P(
    EditorDrops, Drop,
    ::testing::Values(
        DropCase{"Locked", {kLaunchNotes}, with([](auto& c) { c.editingLocked = true; }), Outcome::refused, {}},
        DropCase{"Busy", {kLaunchNotes}, with([](auto& c) { c.isBusy = true; }), Outcome::refused, {}},
        DropCase{"Loading", {kDated.dragPayload()}, with([](auto& c) { c.isLoading = true; }), Outcome::refused, {}},
        DropCase{"NoItems", {}, listed(), Outcome::refused, {}},
        DropCase{"SeveralItemsUseTheFirst", {kLaunchNotes, kDated.dragPayload()}, listed(), Outcome::application,
                 kNotes},
        DropCase{"LaunchExactIdentifier", {kLaunchNotes}, listed(), Outcome::application, kNotes},
        DropCase{"LaunchOtherLetterCase", {QStringLiteral("sorvan-scene-launch:com.example.Notes")}, listed(),
                 Outcome::refused, {}},
        DropCase{"LaunchEmptyIdentifier", {QStringLiteral("sorvan-scene-launch:")},
                 with([](auto& c) { c.launchOnlyChoices.push_back({}); }), Outcome::refused, {}},
        DropCase{"LaunchOfAnApplicationWithWindows", {workspaceLaunchDragPayload(kMail)}, listed(), Outcome::refused,
                 {}},
        DropCase{"ListedWindow", {kDated.dragPayload()}, listed(), Outcome::window, kDated.dragPayload()},
        DropCase{"UnknownLaunchDate", {QStringLiteral("sorvan-scene-window:com.example.mail:402:2:unknown")},
                 listed(), Outcome::window, kUndated.dragPayload()},
        DropCase{"WindowNoLongerListed", {kDated.dragPayload()},
                 with([](auto& c) { c.applicationWindows[kMail].erase(c.applicationWindows[kMail].begin()); }),
                 Outcome::refused, {}},
        DropCase{"OtherText", {QStringLiteral("com.example.notes")}, listed(), Outcome::refused, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
