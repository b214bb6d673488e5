#pragma once

#include <QUuid>

#include <optional>

namespace sorvan {

class WorkspaceSessionController;
struct WorkspaceApplicationChoice;

// Adding applications to one live session: the picker that offers the windows that may join
// the Scene and the applications to launch, and the launch that waits for its new window.
// Both refuse while an operation holds the session. Main actor only.
namespace WorkspaceSessionApplicationsFlow {

// Opens the picker for `pane`, or for the first empty pane, closing one already open; refuses
// without the permission to control windows or for a pane that holds a window. With `beside`
// (the pane whose menu asked), a window that needs a new pane gets it beside that one,
// whichever pane the focus has selected by the time it is chosen.
void openApplicationPicker(WorkspaceSessionController& session, std::optional<QUuid> pane,
                           std::optional<QUuid> beside = std::nullopt);
// Launches the application and waits for its new window, for `pane` (a new pane beside
// `beside`, as the picker's); refuses without a workspace to launch with.
void launchApplication(WorkspaceSessionController& session, const WorkspaceApplicationChoice& choice,
                       std::optional<QUuid> pane, std::optional<QUuid> beside = std::nullopt);

// Why a launch still waiting for its window stops: the person's cancel, the Scene minimised,
// closed, or closed as the program quits.
enum class LaunchStop { cancelled, minimised, closed, quit };
// Says, in the status line and the log, that the launch under way stops and why; nothing
// without one. The caller stops it.
void reportLaunchStop(WorkspaceSessionController& session, LaunchStop reason);

} // namespace WorkspaceSessionApplicationsFlow

} // namespace sorvan
