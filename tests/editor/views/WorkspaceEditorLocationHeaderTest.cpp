/*
 * Checks, as one table, how the state of the location header follows from its input: whether it is
 * present, whether it offers to move members back, whether it is disabled, and which tooltip it
 * gives. Each case starts from a saved Scene and changes just the fields it is about. The tooltip
 * is compared by its message key, so no language has to be set up.
 */
#include "editor/views/WorkspaceEditorLocationHeader.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::views {
namespace {

struct HeaderCase {
    const char* name;
    WorkspaceEditorLocationHeaderInput input;
    bool present;
    bool movesBack;
    bool disabled;
    const char* toolTip;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

// A saved Scene with its engine, nothing under way.
WorkspaceEditorLocationHeaderInput saved()
{
    WorkspaceEditorLocationHeaderInput input;
    input.hasSavedDefinition = true;
    input.hasMigrationCoordinator = true;
    return input;
}

// Takes a plain function pointer, so the lambdas in the table must capture nothing; their auto&
// parameter is deduced from this signature.
WorkspaceEditorLocationHeaderInput with(void (*change)(WorkspaceEditorLocationHeaderInput&))
{
    WorkspaceEditorLocationHeaderInput input = saved();
    change(input);
    return input;
}

// The status is the one field the cases set; the rest keeps its defaults.
WorkspaceMigrationOperation pending(WorkspaceMigrationStatus status)
{
    WorkspaceMigrationOperation operation;
    operation.status = status;
    return operation;
}

constexpr const char* choose = "选择目标屏幕与桌面，移动全部成员";
constexpr const char* saveFirst = "先保存本次配置，再更改 Scene 位置";

class LocationHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(LocationHeader, ShowsAndEnablesTheLocationActions)
{
    const HeaderCase& c = GetParam();
    const WorkspaceEditorLocationHeader header = workspaceEditorLocationHeader(c.input);
    EXPECT_EQ(header.isPresent, c.present);
    EXPECT_EQ(header.showsMoveMembersBack, c.movesBack);
    EXPECT_EQ(header.isDisabled, c.disabled);
    EXPECT_EQ(header.changeLocationToolTip.key, QString::fromUtf8(c.toolTip));
}

// Absent and disabled are separate answers: without an engine the header is not present, yet not
// disabled. Unsaved changes disable it and change the tooltip, while a running operation or an
// active migration disables it under the usual tooltip. A cancelled migration no longer blocks.
INSTANTIATE_TEST_SUITE_P(
    EditorLocation, LocationHeader,
    ::testing::Values(
        HeaderCase{"Saved", saved(), true, false, false, choose},
        HeaderCase{"NeverSaved", with([](auto& i) {
                       // Starts over from a default input, dropping the saved definition and the
                       // coordinator that saved() had set.
                       i = {};
                       i.hasUnsavedChanges = true;
                   }), false, false, true,
                   saveFirst},
        HeaderCase{"NoEngine", with([](auto& i) { i.hasMigrationCoordinator = false; }), false, false, false, choose},
        HeaderCase{"UnsavedChanges", with([](auto& i) { i.hasUnsavedChanges = true; }), true, false, true, saveFirst},
        HeaderCase{"Running", with([](auto& i) { i.operationRunning = true; }), true, false, true, choose},
        HeaderCase{"ActivePending",
                   with([](auto& i) { i.pendingMigration = pending(WorkspaceMigrationStatus::active); }), true, false,
                   true, choose},
        HeaderCase{"CancelledPending",
                   with([](auto& i) { i.pendingMigration = pending(WorkspaceMigrationStatus::cancelled); }), true,
                   false, false, choose},
        HeaderCase{"StrayedFromABoundPlace",
                   with([](auto& i) {
                       // The mismatch alone does not offer the way back; the saved place must also
                       // be bound, as the next case shows by leaving that out.
                       i.hasLocationMismatch = true;
                       i.savedLocationIsBound = true;
                   }),
                   true, true, false, choose},
        HeaderCase{"StrayedFromAPlaceAwaitingConfirmation", with([](auto& i) { i.hasLocationMismatch = true; }), true,
                   false, false, choose}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
