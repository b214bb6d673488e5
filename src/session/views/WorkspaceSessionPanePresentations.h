#pragma once

#include "session/views/WorkspacePanePresentation.h"

#include <QString>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

namespace sorvan::platform {
class ApplicationIcons;
} // namespace sorvan::platform

namespace sorvan {

class WorkspaceSessionMembers;

// What the panes of one live session show in their headers: per pane with a saved application
// or an attached window, its title and its application's icon.
//
// Owns the icons looked up so far, and keeps the rule that an application's icon is looked up
// once, found or not: a refresh runs for every live move of a drag. Main actor only.
class WorkspaceSessionPanePresentations {
public:
    // `icons` may be null: no pane shows an icon.
    explicit WorkspaceSessionPanePresentations(std::shared_ptr<const platform::ApplicationIcons> icons);

    // The attached window wins over the pane's saved application.
    std::map<QUuid, WorkspacePanePresentation> of(const WorkspaceSessionMembers& members);

private:
    std::optional<QImage> icon(const QString& bundleIdentifier);

    std::shared_ptr<const platform::ApplicationIcons> icons_;
    std::map<QString, std::optional<QImage>> cache_;
};

} // namespace sorvan
