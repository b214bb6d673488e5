#pragma once

#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceLayoutDefinition.h"
#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceWindowMatch.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>
#include <QUuid>

#include <map>
#include <optional>

namespace sorvan {

// The working state of one Scene in its editor, as the coordinator reads and writes it when it
// opens the editor and saves from it. The Scene editor sits above the coordinator and
// implements it. Maps are keyed by layout leaf ID (the tile). Main actor only.
class WorkspaceSceneEditing {
public:
    virtual ~WorkspaceSceneEditing() = default;

    virtual QString name() const = 0;
    virtual void setName(const QString& name) = 0;
    // Names a Scene not saved yet with what Sorvan proposes, unless the person changed the name
    // since the last proposal: the proposal follows the language while it is untouched.
    virtual void proposeName(const QString& name) = 0;
    // The definition the editor was opened with or last saved; none for a Scene not saved yet.
    virtual std::optional<WorkspaceDefinition> savedDefinition() const = 0;
    // Whether the saved Scene was found deleted from the catalog (by a save refused for that,
    // and the person told): the next save then creates it again under its ID.
    virtual bool savedSceneDeleted() const = 0;
    virtual WorkspaceLayoutDefinition layout() const = 0;
    virtual std::map<QUuid, WorkspaceApplication> applications() const = 0;
    virtual std::map<QUuid, WorkspaceWindowID> selectedWindows() const = 0;
    virtual std::map<QUuid, WorkspaceWindowMatch> windowMatches() const = 0;
    virtual void setWindowMatches(std::map<QUuid, WorkspaceWindowMatch> matches) = 0;
    virtual WorkspaceLocationBinding location() const = 0;
    // The Scene was rebound from `previous` to `updated` because its saved desktop was deleted.
    virtual void applyRebindNotice(const WorkspaceDefinition& previous, const WorkspaceDefinition& updated) = 0;
};

} // namespace sorvan
