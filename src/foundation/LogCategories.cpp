#include "foundation/LogCategories.h"

namespace sorvan {

Q_LOGGING_CATEGORY(lcWorkspaceControl, "WorkspaceControl")
Q_LOGGING_CATEGORY(lcWorkspaceApply, "WorkspaceApply")
Q_LOGGING_CATEGORY(lcWorkspaceEditor, "WorkspaceEditor")
Q_LOGGING_CATEGORY(lcSceneMigration, "SceneMigration")
Q_LOGGING_CATEGORY(lcWorkspaceSession, "WorkspaceSession")
Q_LOGGING_CATEGORY(lcWorkspaceSnapshotDrag, "WorkspaceSnapshotDrag")
Q_LOGGING_CATEGORY(lcWorkspaceDragTiming, "WorkspaceDragTiming")
Q_LOGGING_CATEGORY(lcWindowNotifications, "WindowNotifications")
Q_LOGGING_CATEGORY(lcWindowNotificationUpdates, "WindowNotificationUpdates")
Q_LOGGING_CATEGORY(lcFinderControl, "FinderControl")
Q_LOGGING_CATEGORY(lcFinderEnumeration, "FinderEnumeration")
Q_LOGGING_CATEGORY(lcWindowServerInventory, "WindowServerInventory")
Q_LOGGING_CATEGORY(lcWindowPreview, "WindowPreview")
Q_LOGGING_CATEGORY(lcLocationIcon, "LocationIcon")
Q_LOGGING_CATEGORY(lcStatusItem, "StatusItem")
Q_LOGGING_CATEGORY(lcDrawerPanel, "DrawerPanel")
Q_LOGGING_CATEGORY(lcSettings, "Settings")
Q_LOGGING_CATEGORY(lcSettingsWindow, "SettingsWindow")
Q_LOGGING_CATEGORY(lcLayoutHover, "LayoutHover")
Q_LOGGING_CATEGORY(lcBranding, "Branding")
Q_LOGGING_CATEGORY(lcLocalization, "Localization")
Q_LOGGING_CATEGORY(lcWorkspaceRepository, "WorkspaceRepository")

} // namespace sorvan
