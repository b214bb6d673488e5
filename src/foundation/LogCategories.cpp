/*
 * Defines the logging categories and tells their names from those of other libraries. One macro
 * list feeds both: it is expanded once into the category functions and once into the array of
 * names that isSorvanLogCategory() searches, so a category added to the list is known in both
 * places. The declarations in the header are separate and need a line of their own for each
 * category.
 */
#include "foundation/LogCategories.h"

#include <array>
#include <cstring>

namespace sorvan {

// Each category once: its definition and its place in the list isSorvanLogCategory reads.
#define SORVAN_LOG_CATEGORIES(X)                                                                                       \
    X(lcWorkspaceControl, "WorkspaceControl")                                                                          \
    X(lcWorkspaceApply, "WorkspaceApply")                                                                              \
    X(lcWorkspaceEditor, "WorkspaceEditor")                                                                            \
    X(lcSceneMigration, "SceneMigration")                                                                              \
    X(lcWorkspaceSession, "WorkspaceSession")                                                                          \
    X(lcWorkspaceSnapshotDrag, "WorkspaceSnapshotDrag")                                                                \
    X(lcWorkspaceDragTiming, "WorkspaceDragTiming")                                                                    \
    X(lcWindowNotifications, "WindowNotifications")                                                                    \
    X(lcWindowNotificationUpdates, "WindowNotificationUpdates")                                                        \
    X(lcFinderControl, "FinderControl")                                                                                \
    X(lcFinderEnumeration, "FinderEnumeration")                                                                        \
    X(lcWindowServerInventory, "WindowServerInventory")                                                                \
    X(lcWindowPreview, "WindowPreview")                                                                                \
    X(lcLocationIcon, "LocationIcon")                                                                                  \
    X(lcStatusItem, "StatusItem")                                                                                      \
    X(lcDrawerPanel, "DrawerPanel")                                                                                    \
    X(lcSettings, "Settings")                                                                                          \
    X(lcSettingsWindow, "SettingsWindow")                                                                              \
    X(lcLayoutHover, "LayoutHover")                                                                                    \
    X(lcBranding, "Branding")                                                                                          \
    X(lcLocalization, "Localization")                                                                                  \
    X(lcWorkspaceRepository, "WorkspaceRepository")

// Each entry becomes a function that returns its category: X(lcSettings, "Settings") yields
// lcSettings(), whose category name is "Settings".
#define SORVAN_DEFINE_CATEGORY(function, name) Q_LOGGING_CATEGORY(function, name)
// The entries follow one another without a separator, which works because Q_LOGGING_CATEGORY
// expands to a complete function definition.
SORVAN_LOG_CATEGORIES(SORVAN_DEFINE_CATEGORY)
#undef SORVAN_DEFINE_CATEGORY

bool isSorvanLogCategory(const char* name)
{
    // strcmp must not be given a null pointer, so a missing name is answered as foreign before the
    // loop.
    if (!name)
        return false;
// The comma in the macro body separates the names, and the one left after the last entry is
// allowed in a braced list. std::array deduces its length from that list, so no count has to be
// kept in step.
#define SORVAN_CATEGORY_NAME(function, name) name,
    static constexpr std::array names{SORVAN_LOG_CATEGORIES(SORVAN_CATEGORY_NAME)};
#undef SORVAN_CATEGORY_NAME
    for (const char* own : names) {
        // Compares contents, not addresses, and the whole name with its case: "Settings" is found,
        // "settings" is not.
        if (std::strcmp(own, name) == 0)
            return true;
    }
    return false;
}

#undef SORVAN_LOG_CATEGORIES

} // namespace sorvan
