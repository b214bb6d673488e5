/*
 * Builds what pane headers show in two passes over the session's members, one for saved
 * applications and one for attached windows, both writing into the same map. Each pass gets its
 * icons through a cache that outlives the call, so repeated refreshes ask the icon service only
 * for identifiers not met before.
 */
#include "session/views/WorkspaceSessionPanePresentations.h"

#include "platform/ApplicationIcons.h"
#include "platform/views/BitmapImage.h"
#include "session/views/WorkspaceSessionMembers.h"

#include <utility>

namespace sorvan {

namespace {

// Header icons are drawn at 18 pt; twice that keeps them sharp on a 2× screen.
constexpr int iconPixels = 36;

} // namespace

WorkspaceSessionPanePresentations::WorkspaceSessionPanePresentations(
    std::shared_ptr<const platform::ApplicationIcons> icons)
    : icons_(std::move(icons))
{
}

std::map<QUuid, WorkspacePanePresentation> WorkspaceSessionPanePresentations::of(const WorkspaceSessionMembers& members)
{
    std::map<QUuid, WorkspacePanePresentation> result;
    for (const auto& [pane, application] : members.savedApplications())
        result.insert_or_assign(pane, WorkspacePanePresentation{application.title, icon(application.rawValue)});
    // Runs second so that it overwrites: a pane saved with "Notes" whose attached window is "Plan"
    // ends up as "Notes · Plan".
    for (const auto& [pane, window] : members.attachments()) {
        result.insert_or_assign(pane, WorkspacePanePresentation{window.id.application.title + QStringLiteral(" · ")
                                                                    + window.title,
                                                                icon(window.id.application.rawValue)});
    }
    return result;
}

std::optional<QImage> WorkspaceSessionPanePresentations::icon(const QString& bundleIdentifier)
{
    // A hit may hold an empty optional, which means the lookup was made and found nothing.
    if (const auto cached = cache_.find(bundleIdentifier); cached != cache_.end())
        return cached->second;
    std::optional<QImage> image;
    if (icons_) {
        if (const auto bitmap = icons_->icon(bundleIdentifier, iconPixels); bitmap && !bitmap->isNull())
            image = platform::imageOf(*bitmap);
    }
    // Failures are stored as well, so an icon missing at the first lookup stays missing for this
    // object's lifetime.
    cache_.emplace(bundleIdentifier, image);
    return image;
}

} // namespace sorvan
