/*
 * Checks the editor's footer as one function from an input to a complete state: status words,
 * progress indicator, buttons and tool tips. Input builders such as idle() and running() start
 * from a plain editor and set what a situation changes. State builders such as shown() and
 * withToolTips() wrap one another to spell out the expected result, and each case pairs an input
 * with such a state.
 */
#include "editor/views/WorkspaceEditorFooterState.h"

#include "localisation/PluralRules.h"
#include "localisation/StringInterpolation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvan::views {
namespace {

struct FooterCase {
    const char* name;
    WorkspaceEditorFooterInput input;
    WorkspaceEditorFooterState expected;
};

void PrintTo(const FooterCase& c, std::ostream* os)
{
    *os << c.name;
}

// canSave is handed in rather than worked out from the member count, so idle(false, 2) describes
// an editor that cannot save for a reason the footer is not told.
WorkspaceEditorFooterInput idle(bool canSave, std::size_t members)
{
    WorkspaceEditorFooterInput input;
    input.canSave = canSave;
    input.memberCount = members;
    return input;
}

// Leaves canSave true with two members, so disabled save buttons, as in ProgressShownUnchanged,
// come from the run itself. An empty progress text and a missing phase are inputs of their own,
// each with its fallback words.
WorkspaceEditorFooterInput running(QString progress, bool migrationRunning = false,
                                   std::optional<WorkspaceMigrationPhase> phase = std::nullopt)
{
    WorkspaceEditorFooterInput input = idle(true, 2);
    input.operationRunning = true;
    input.editingLocked = true;
    input.progress = std::move(progress);
    input.migrationRunning = migrationRunning;
    input.migrationPhase = phase;
    return input;
}

// Locked but not running: canSave stays true, so the unfinished migration is what disables saving,
// while Close stays enabled.
WorkspaceEditorFooterInput lockedByMigration(bool draft)
{
    WorkspaceEditorFooterInput input = idle(true, 2);
    input.editingLocked = true;
    input.unfinishedMigration = true;
    input.offersDraftButton = draft;
    return input;
}

// Fields not set here keep their defaults, which is how a case expects no tool tips, draft button
// or version choice.
WorkspaceEditorFooterState shown(L10n::Message status, bool progress, bool close, bool save, bool saveAndApply)
{
    WorkspaceEditorFooterState state;
    state.status = std::move(status);
    state.showsProgressIndicator = progress;
    state.closeEnabled = close;
    state.saveEnabled = save;
    state.saveAndApplyEnabled = saveAndApply;
    return state;
}

// Close is enabled exactly when there is no progress, and both save buttons are off because the
// draft button takes their place. DraftButtonWhileRunning thus expects Close and the draft button
// both disabled.
WorkspaceEditorFooterState withDraft(L10n::Message status, bool progress, bool enabled)
{
    WorkspaceEditorFooterState state = shown(std::move(status), progress, !progress, false, false);
    state.showsDraftButton = true;
    state.draftEnabled = enabled;
    return state;
}

WorkspaceEditorFooterState withToolTips(WorkspaceEditorFooterState state, std::optional<L10n::Message> save,
                                        std::optional<L10n::Message> saveAndApply)
{
    state.saveToolTip = std::move(save);
    state.saveAndApplyToolTip = std::move(saveAndApply);
    return state;
}

// A save met the Scene as another writer changed it.
WorkspaceEditorFooterInput changedElsewhere(WorkspaceEditorFooterInput input)
{
    input.sceneChangedElsewhere = true;
    return input;
}

// Laid over a state that already describes the save buttons, since the choice does not replace
// them: ChangedElsewhereOffersBothVersions expects both save buttons and both version buttons
// enabled.
WorkspaceEditorFooterState withVersionChoice(WorkspaceEditorFooterState state, bool keepMine, bool useOther)
{
    state.showsVersionChoice = true;
    state.keepMineEnabled = keepMine;
    state.useOtherEnabled = useOther;
    return state;
}

WorkspaceEditorFooterInput blankName(std::size_t members)
{
    WorkspaceEditorFooterInput input = idle(false, members);
    input.nameMissing = true;
    return input;
}

// These words are compared with what the footer builds, so a change of wording there has to be
// repeated here.
const L10n::Message needsName(QStringLiteral("Scene 需要名称：输入名称后即可保存"));
const L10n::Message continueMigrationFirst(
    QStringLiteral("此 Scene 有未完成的迁移：请先在迁移区域继续迁移或取消未完成操作，再保存"));
// Serves as status and as tool tip. With a blank name as well, it stays the status while the tips
// ask for the name first.
const L10n::Message needsMember(QStringLiteral("Scene 需要至少一个 App：把窗口或 App 放进布局后即可保存"));

// The Scene is busy elsewhere with `cause`.
WorkspaceEditorFooterInput busyWith(WorkspaceBusyCause cause)
{
    // Two members and no missing name leave the busy cause as the only reason given for the greyed
    // buttons.
    WorkspaceEditorFooterInput input = idle(false, 2);
    input.sceneBusyElsewhere = cause;
    return input;
}

// The same message is expected as the status and in both tool tips, and Close stays enabled.
WorkspaceEditorFooterState greyedFor(const char* reason)
{
    const L10n::Message words{QString::fromUtf8(reason)};
    return withToolTips(shown(words, false, true, false, false), words, words);
}

L10n::Message members(qint64 count)
{
    return L10n::counted(L10n::message(count, " 个布局成员"), 0);
}

class Footer : public ::testing::TestWithParam<FooterCase> {};

TEST_P(Footer, ShowsItsStatusAndEnablesItsButtons)
{
    EXPECT_EQ(workspaceEditorFooterState(GetParam().input), GetParam().expected);
}

// While running, a migration's phase decides the status ahead of the progress text, a migration
// without a phase falls back to general words, and empty progress outside a migration says that
// windows are being read. Among the reasons for a disabled save, the unfinished migration comes
// before the blank name, and the blank name before the missing members. Without a known reason, as
// with idle(false, 2), the buttons are greyed with no tip.
INSTANTIATE_TEST_SUITE_P(
    EditorFooter, Footer,
    ::testing::Values(
        FooterCase{"Editing", idle(true, 2), shown(members(2), false, true, true, true)},
        // The model cannot save a Scene without an application; the status beside the greyed
        // buttons says what it lacks.
        FooterCase{"NoMemberSaysWhySaveIsUnavailable", idle(false, 0),
                   withToolTips(shown(needsMember, false, true, false, false), needsMember, needsMember)},
        FooterCase{"CannotSaveForAReasonWithoutWords", idle(false, 2), shown(members(2), false, true, false, false)},
        FooterCase{"BlankNameSaysTheSceneNeedsOne", blankName(2),
                   withToolTips(shown(members(2), false, true, false, false), needsName, needsName)},
        FooterCase{"BlankNameComesBeforeTheMissingMembers", blankName(0),
                   withToolTips(shown(needsMember, false, true, false, false), needsName, needsName)},
        FooterCase{"NoReasonWhileRunning",
                   [] {
                       // The run outweighs the blank name: the save buttons are off either way,
                       // but no tool tip is expected.
                       WorkspaceEditorFooterInput input = running({});
                       input.nameMissing = true;
                       return input;
                   }(),
                   shown(L10n::Message(QStringLiteral("正在读取窗口…")), true, false, false, false)},
        // A save the disk holds past its bound: the person may close the editor, nothing else.
        FooterCase{"UnansweredSaveOffersCloseOnly",
                   [] {
                       WorkspaceEditorFooterInput input = running(QStringLiteral("正在保存…"));
                       input.canSave = false;
                       // Turns Close back on during a run; the progress words stay and saving
                       // remains off.
                       input.saveUnanswered = true;
                       return input;
                   }(),
                   shown(L10n::readyText(QStringLiteral("正在保存…")), true, true, false, false)},
        FooterCase{"ProgressShownUnchanged", running(QStringLiteral("正在启动 Notes…")),
                   shown(L10n::readyText(QStringLiteral("正在启动 Notes…")), true, false, false, false)},
        FooterCase{"EmptyProgressReadsWindows", running({}),
                   shown(L10n::Message(QStringLiteral("正在读取窗口…")), true, false, false, false)},
        FooterCase{"MigrationPhase", running(QStringLiteral("ignored"), true, WorkspaceMigrationPhase::verifying),
                   shown(statusMessage(WorkspaceMigrationPhase::verifying), true, false, false, false)},
        FooterCase{"MigrationEngineGone", running({}, true),
                   shown(L10n::Message(QStringLiteral("正在迁移")), true, false, false, false)},
        FooterCase{"PausedMigrationKeepsCloseOnlyAndSaysWhy", lockedByMigration(false),
                   withToolTips(shown(members(2), false, true, false, false), continueMigrationFirst,
                                continueMigrationFirst)},
        FooterCase{"PausedMigrationComesBeforeTheBlankName",
                   [] {
                       // The name is blank as well, yet both tips ask for the migration to be
                       // continued or cancelled first.
                       WorkspaceEditorFooterInput input = lockedByMigration(false);
                       input.canSave = false;
                       input.nameMissing = true;
                       return input;
                   }(),
                   withToolTips(shown(members(2), false, true, false, false), continueMigrationFirst,
                                continueMigrationFirst)},
        FooterCase{"ChangedElsewhereOffersBothVersions", changedElsewhere(idle(true, 2)),
                   withVersionChoice(shown(members(2), false, true, true, true), true, true)},
        // The person's version needs what a save needs; the other one can always be taken.
        FooterCase{"ChangedElsewhereWithABlankNameOffersOnlyTheOther", changedElsewhere(blankName(2)),
                   withVersionChoice(withToolTips(shown(members(2), false, true, false, false), needsName, needsName),
                                     false, true)},
        FooterCase{"ChangedElsewhereWhileRunningOffersNeither",
                   changedElsewhere(running(QStringLiteral("正在保存…"))),
                   withVersionChoice(shown(L10n::readyText(QStringLiteral("正在保存…")), true, false, false, false),
                                     false, false)},
        // What keeps the Scene busy elsewhere is said as it is, beside the greyed buttons.
        FooterCase{"BusyApplying", busyWith(WorkspaceBusyCause::applying),
                   greyedFor("正在应用这个 Scene：应用结束后即可保存")},
        FooterCase{"BusyMigrating", busyWith(WorkspaceBusyCause::migrating),
                   greyedFor("正在迁移这个 Scene：迁移结束后即可保存")},
        FooterCase{"BusyUpdatingItsLocation", busyWith(WorkspaceBusyCause::relocating),
                   greyedFor("正在更新这个 Scene 的位置：更新结束后即可保存")},
        FooterCase{"DraftButtonReplacesTheSaveButtons", lockedByMigration(true), withDraft(members(2), false, true)},
        FooterCase{"DraftButtonWhileRunning",
                   [] {
                       // With the progress empty, the status comes from the saving phase; the
                       // draft button is shown but disabled during the run.
                       WorkspaceEditorFooterInput input = running({}, true, WorkspaceMigrationPhase::saving);
                       input.offersDraftButton = true;
                       return input;
                   }(),
                   withDraft(statusMessage(WorkspaceMigrationPhase::saving), true, false)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
