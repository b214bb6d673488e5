#pragma once

#include "foundation/Message.h"
#include "scenes/coordinator/WorkspaceBusyCause.h"
#include "scenes/migration/WorkspaceMigrationPhase.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace sorvan {

// What the editor's footer reads: the derived values and a few of the model's fields.
struct WorkspaceEditorFooterInput {
    bool operationRunning = false;
    bool editingLocked = false;
    // The engine ran when the derived values were read; its phase as read again now, none when
    // the engine could no longer be obtained.
    bool migrationRunning = false;
    std::optional<WorkspaceMigrationPhase> migrationPhase;
    QString progress;
    std::size_t memberCount = 0;
    bool canSave = false;
    // Why the model cannot save, when it cannot: the name is blank.
    bool nameMissing = false;
    // What keeps the saved Scene busy elsewhere (an apply from the drawer, a migration, the
    // update of its location): saving waits for its end. None when it is not busy.
    std::optional<WorkspaceBusyCause> sceneBusyElsewhere;
    // The Scene has a migration that is neither finished nor cancelled, not running now: it
    // locks editing until it is continued or cancelled.
    bool unfinishedMigration = false;
    // Draft editing with a pending migration and its engine at hand.
    bool offersDraftButton = false;
    // A save met the saved Scene as another writer changed it: the person chooses a version.
    bool sceneChangedElsewhere = false;
    // The save under way waits past its bound for the disk: the person may close the editor.
    bool saveUnanswered = false;
};

// The footer's status line and which buttons it shows and enables.
struct WorkspaceEditorFooterState {
    bool showsProgressIndicator = false;
    // The model's progress text comes as a ready text: it is shown unchanged.
    L10n::Message status;
    bool closeEnabled = false;
    bool showsDraftButton = false;
    bool draftEnabled = false;
    bool saveEnabled = false;
    bool saveAndApplyEnabled = false;
    // "保留我的版本" and "使用另一版本", shown while a save's conflict waits for the choice.
    bool showsVersionChoice = false;
    bool keepMineEnabled = false;
    bool useOtherEnabled = false;
    // Why a greyed Save button is greyed, for its tooltip; none while it is enabled, while an
    // operation runs (the status says so) or when the reason has no words of its own.
    std::optional<L10n::Message> saveToolTip;
    std::optional<L10n::Message> saveAndApplyToolTip;

    friend bool operator==(const WorkspaceEditorFooterState&, const WorkspaceEditorFooterState&) = default;
};

WorkspaceEditorFooterState workspaceEditorFooterState(const WorkspaceEditorFooterInput& input);

} // namespace sorvan
