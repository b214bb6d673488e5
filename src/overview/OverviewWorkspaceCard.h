#pragma once

#include "foundation/Message.h"
#include "model/WorkspaceLayoutDefinition.h"
#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceMemberDefinition.h"
#include "model/WorkspaceMigrationStatus.h"
#include "scenes/coordinator/WorkspaceRuntimeStatus.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// One saved Scene as the drawer shows it; identified by `id`, compared on every field.
struct OverviewWorkspaceCard {
    QUuid id; // the Scene's workspaceID
    QString name;
    // When the Scene was created, as saved: with the identifier, the card's place in the list.
    QDateTime createdAt;
    std::int64_t memberCount = 0;
    std::uint64_t revision = 0; // of the definition the card was built from
    // The picture saved when the Scene was last closed, and when; both absent without one.
    std::optional<QUrl> snapshotURL;
    std::optional<QDateTime> snapshotCapturedAt;
    // As the coordinator reports it; closed without a coordinator or a status.
    WorkspaceRuntimeStatus runtimeStatus;
    // Whether the Scene's editor window is open: the card is marked, so that two editors open
    // at once name their two Scenes.
    bool editorOpen = false;
    std::optional<WorkspaceLayoutDefinition> layout;
    std::vector<WorkspaceMemberDefinition> members; // in saved order
    WorkspaceLocationBinding location;
    // The target of the Scene's last journalled migration that is not completed, and whether
    // that migration is still active (left unfinished by a failure, a pause or a quit) or was
    // cancelled; both absent without one.
    std::optional<WorkspaceLocationEvidence> pendingMigrationTarget;
    std::optional<WorkspaceMigrationStatus> pendingMigrationStatus;

    // The card's status line, in the language in effect now: the runtime status's own text
    // when it has one, else "上次已应用" for an open Scene and "已保存" for a closed or
    // unconfirmed one.
    QString statusText() const;

    // An active migration stands between the Scene and its saved place: applying it would
    // move its windows back where the migration took them from.
    bool hasUnfinishedMigration() const;
    // What the card says of a pending migration and how to go on, none without one.
    std::optional<L10n::Message> migrationNote() const;

    friend bool operator==(const OverviewWorkspaceCard&, const OverviewWorkspaceCard&) = default;
};

} // namespace sorvan
