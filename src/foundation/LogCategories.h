#pragma once

#include <QLoggingCategory>

namespace sorvan {

// One category per component, named as the log tools filter them. Each component logs only
// to its own category; add a new component's category here.
Q_DECLARE_LOGGING_CATEGORY(lcWorkspaceControl)
Q_DECLARE_LOGGING_CATEGORY(lcWorkspaceApply)
Q_DECLARE_LOGGING_CATEGORY(lcWorkspaceEditor)
Q_DECLARE_LOGGING_CATEGORY(lcSceneMigration)
Q_DECLARE_LOGGING_CATEGORY(lcWorkspaceSession)
Q_DECLARE_LOGGING_CATEGORY(lcWorkspaceSnapshotDrag)
Q_DECLARE_LOGGING_CATEGORY(lcWorkspaceDragTiming)
Q_DECLARE_LOGGING_CATEGORY(lcWindowNotifications)
Q_DECLARE_LOGGING_CATEGORY(lcWindowNotificationUpdates)
Q_DECLARE_LOGGING_CATEGORY(lcFinderControl)
Q_DECLARE_LOGGING_CATEGORY(lcFinderEnumeration)
Q_DECLARE_LOGGING_CATEGORY(lcWindowServerInventory)
Q_DECLARE_LOGGING_CATEGORY(lcWindowPreview)
Q_DECLARE_LOGGING_CATEGORY(lcLocationIcon)
Q_DECLARE_LOGGING_CATEGORY(lcStatusItem)
Q_DECLARE_LOGGING_CATEGORY(lcDrawerPanel)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcSettingsWindow)
Q_DECLARE_LOGGING_CATEGORY(lcLayoutHover)
Q_DECLARE_LOGGING_CATEGORY(lcBranding)
Q_DECLARE_LOGGING_CATEGORY(lcLocalization)
Q_DECLARE_LOGGING_CATEGORY(lcWorkspaceRepository)

// Whether a category name is one of the above. Sorvan's notices travel as Qt warnings, so a
// log sink tells them from the warnings of Qt and other libraries by their category.
bool isSorvanLogCategory(const char* name);

} // namespace sorvan
