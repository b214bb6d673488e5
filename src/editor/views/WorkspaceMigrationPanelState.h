#pragma once

#include "foundation/Message.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceMigrationMemberPhase.h"
#include "model/WorkspaceMigrationOperation.h"
#include "scenes/migration/WorkspaceMigrationWindowObservation.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace sorvan {

// The migration panel's contents, decided without widgets.

enum class WorkspaceMigrationAction {
    stop,                            // "停止后续迁移"
    resume,                          // "继续迁移"
    restartWithLatestConfiguration,  // "按最新配置迁移（N 个成员）"
    adjustLayout,                    // "调整布局并继续"
    cancel,                          // "取消未完成操作"
};

struct WorkspaceMigrationActionButton {
    WorkspaceMigrationAction action;
    L10n::Message title;

    friend bool operator==(const WorkspaceMigrationActionButton&, const WorkspaceMigrationActionButton&) = default;
};

// The buttons for the pending operation, in order. Only stop while a run goes; none while
// the user edits the draft (the footer continues then). Otherwise continue, or restart with
// the latest configuration once the Scene has changed since the operation began; adjusting
// the layout only beside continue, since the journal refuses a draft for an operation whose
// Scene has changed; cancel unless already cancelled.
std::vector<WorkspaceMigrationActionButton> workspaceMigrationActions(bool isRunning, bool isEditingMigrationDraft,
                                                                      const WorkspaceMigrationOperation& pending,
                                                                      const std::optional<WorkspaceDefinition>& saved);

L10n::Message memberPhaseText(WorkspaceMigrationMemberPhase phase);

// One member's row.
struct WorkspaceMigrationMemberRow {
    QUuid memberID;
    // The installed application's name; "成员" when the saved Scene lacks the member.
    QString name;
    L10n::Message status;
    // Where its window is: seen in this run (bound), or only recorded earlier (awaiting
    // confirmation, introduced as a record); none when neither is known.
    std::optional<WorkspaceLocationBinding> position;
    bool positionIsRecord = false;
    std::vector<QString> diagnostics;

    friend bool operator==(const WorkspaceMigrationMemberRow&, const WorkspaceMigrationMemberRow&) = default;
};

// The rows of the pending operation's members in intent order. `displayName` names an
// installed application by its bundle identifier.
std::vector<WorkspaceMigrationMemberRow>
workspaceMigrationMemberRows(const WorkspaceMigrationOperation& pending, const std::optional<WorkspaceDefinition>& saved,
                             const std::map<QUuid, WorkspaceMigrationWindowObservation>& latestObservations,
                             const std::function<QString(const QString&)>& displayName);

} // namespace sorvan
