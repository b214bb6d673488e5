/*
 * Checks which actions the migration panel offers for a pending operation, as a plain calculation
 * without a widget. Each case sets the running and draft flags, the operation's status and the
 * saved Scene's revision, and expects an exact list, so the order of the buttons counts too.
 */
#include "editor/views/WorkspaceMigrationPanelState.h"

#include "localisation/L10n.h"
#include "views/testing/ViewTest.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::views {
namespace {

using Action = WorkspaceMigrationAction;

struct ActionCase {
    const char* name;
    bool running;
    bool editingDraft;
    WorkspaceMigrationStatus status;
    // The saved Scene's revision; none: no saved Scene. The operation began at revision 3.
    std::optional<std::uint64_t> revision;
    std::vector<Action> expected;
};

void PrintTo(const ActionCase& c, std::ostream* os)
{
    *os << c.name;
}

class MigrationActions : public ::testing::TestWithParam<ActionCase> {
protected:
    // The fixture does not derive from ViewTest, so it prepares the view environment itself, once
    // before the first case.
    static void SetUpTestSuite() { ViewEnvironment::ensure(); }
};

TEST_P(MigrationActions, OfferWhatThePendingOperationAllows)
{
    const ActionCase& c = GetParam();
    WorkspaceMigrationOperation operation;
    operation.intent.baseWorkspaceRevision = 3;
    operation.status = c.status;
    std::optional<WorkspaceDefinition> saved;
    // Without a revision the saved Scene stays empty, which differs from a Scene with a changed
    // revision.
    if (c.revision) {
        saved.emplace();
        saved->revision = *c.revision;
        // Four members, to match the count in the button title checked below.
        saved->members.resize(4);
    }
    std::vector<Action> actions;
    for (const WorkspaceMigrationActionButton& button :
         workspaceMigrationActions(c.running, c.editingDraft, operation, saved)) {
        actions.push_back(button.action);
        if (button.action == Action::restartWithLatestConfiguration) {
            EXPECT_EQ(L10n::text(button.title), QStringLiteral("按最新配置迁移（4 个成员）"));
        }
    }
    EXPECT_EQ(actions, c.expected);
}

constexpr auto active = WorkspaceMigrationStatus::active;
constexpr auto cancelled = WorkspaceMigrationStatus::cancelled;

// Running leaves just stop, whatever the draft flag says, and editing a draft while idle leaves
// nothing. Otherwise revision 4 against the base of 3 replaces resume and adjust by a restart,
// while a missing Scene counts as unchanged. Cancel is offered for an active operation and dropped
// for a cancelled one.
INSTANTIATE_TEST_SUITE_P(
    EditorMigrationPanel, MigrationActions,
    ::testing::Values(
        ActionCase{"Running", true, false, active, 3, {Action::stop}},
        ActionCase{"RunningWhileEditingTheDraft", true, true, active, 3, {Action::stop}},
        ActionCase{"ActivePending", false, false, active, 3, {Action::resume, Action::adjustLayout, Action::cancel}},
        ActionCase{"CancelledPending", false, false, cancelled, 3, {Action::resume, Action::adjustLayout}},
        ActionCase{"NoSavedScene", false, false, active, std::nullopt,
                   {Action::resume, Action::adjustLayout, Action::cancel}},
        // A draft for a changed Scene is refused by the journal, so adjusting is not offered.
        ActionCase{"SceneChangedSince", false, false, active, 4,
                   {Action::restartWithLatestConfiguration, Action::cancel}},
        ActionCase{"CancelledAndSceneChangedSince", false, false, cancelled, 4,
                   {Action::restartWithLatestConfiguration}},
        ActionCase{"EditingTheDraft", false, true, active, 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
