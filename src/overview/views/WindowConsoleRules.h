#pragma once

#include "model/OverviewCategory.h"
#include "overview/OverviewSourceIssue.h"
#include "overview/OverviewWindowScope.h"
#include "system/finder/ScreenCapturePermissionState.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace sorvan {

class OverviewStore;
class OverviewWorkspaceDocumentSource;

// The console's decisions, as pure functions of what they read, so each is a table.

// The tabs in the order of the sidebar.
std::vector<OverviewCategory> availableConsoleCategories();
// The tab shown: the one selected, else the first.
OverviewCategory resolvedConsoleCategory(std::optional<OverviewCategory> selected);

struct ScreenCaptureWarningInputs {
    OverviewCategory resolvedCategory = OverviewCategory::finder;
    bool isWindowPreviewEnabled = false;
    bool isAccessibilityAuthorized = false;
    bool isPermissionWarningDismissed = false;
    ScreenCapturePermissionState permission = ScreenCapturePermissionState::unknown;
};

// Whether the Scenes tab warns that previews need the screen-recording permission (the chip,
// and the prompt while it is open).
bool shouldShowScreenCaptureWarning(const ScreenCaptureWarningInputs& inputs);

struct EmptyStateInputs {
    OverviewCategory category = OverviewCategory::finder;
    OverviewWindowScope scope = OverviewWindowScope::current;
    bool hasVisibilityFailure = false;
    bool isLoading = false;
    bool hasCatalogIssues = false;
    bool hasCategoryIssues = false;
    std::size_t finderWindows = 0;
    std::size_t applicationCards = 0;
    std::size_t unavailableApplicationCards = 0;

    // What the store shows now for the tab.
    static EmptyStateInputs of(const OverviewStore& store, OverviewCategory category);
};

// Whether a window tab says it has nothing to show. Never the Scenes tab, never while
// loading, and never while an issue or a failed visibility read may explain the emptiness.
bool showsEmptyState(const EmptyStateInputs& inputs);

// Why no Scene can be made now, in the language in effect: the saved catalog could not be
// loaded, at start or since, so nothing would be saved and the drawer neither invites a first
// Scene nor offers "新建 Scene". None while Scenes can be saved.
std::optional<QString> workspaceCreationUnavailableReason(const OverviewWorkspaceDocumentSource& source,
                                                          const std::vector<OverviewSourceIssue>& issues);
std::optional<QString> workspaceCreationUnavailableReason(const OverviewStore& store);

// The tab chosen for the user once both window tabs have loaded: App when it shows strictly
// more cards than Finder, else Finder; none while a tab is selected or still loading.
std::optional<OverviewCategory> automaticConsoleCategory(std::optional<OverviewCategory> selected, bool bothLoaded,
                                                         std::size_t applicationCards, std::size_t finderWindows);

// The source-issue banner: the first issue's title, every detail on its own line, and the
// way to the accessibility settings when an application could not be read for want of it.
struct SourceIssueBannerContent {
    QString title;
    QString details;
    bool offersAccessibilitySettings = false;
    // The folders the details name, as they write them: the banner cuts one in its middle
    // where it is wider than a line.
    QStringList paths;

    friend bool operator==(const SourceIssueBannerContent&, const SourceIssueBannerContent&) = default;
};

// In the language in effect; `issues` not empty.
SourceIssueBannerContent sourceIssueBannerContent(const std::vector<OverviewSourceIssue>& issues);

// The banner's issues for a tab: the catalog issues, then the tab's relevant ones.
std::vector<OverviewSourceIssue> consoleBannerIssues(const OverviewStore& store, OverviewCategory category);

} // namespace sorvan
