/*
 * Decides what the console shows: the tab, the warning, the empty state, the banner's content and
 * whether a Scene can be made. The decisions work on plain values and keep no state;
 * EmptyStateInputs::of() and the overloads taking a store only gather those values. The caller
 * therefore has to ask again whenever the store changes.
 */
#include "overview/views/WindowConsoleRules.h"

#include "localisation/L10n.h"
#include "overview/OverviewStore.h"
#include "overview/OverviewWorkspaceDocumentSource.h"
#include "repository/WorkspaceCatalogReadFailure.h"

#include <QStringList>

#include <algorithm>

namespace sorvan {

std::vector<OverviewCategory> availableConsoleCategories()
{
    return {allOverviewCategories.begin(), allOverviewCategories.end()};
}

OverviewCategory resolvedConsoleCategory(std::optional<OverviewCategory> selected)
{
    // The list is never empty, so there is always a tab.
    return resolvedSelection(selected, availableConsoleCategories()).value_or(OverviewCategory::finder);
}

bool shouldShowScreenCaptureWarning(const ScreenCaptureWarningInputs& inputs)
{
    // Each of these four conditions silences the warning whatever the permission is, so the switch
    // below runs only for the Scenes tab with previews on, accessibility granted and no dismissal.
    if (inputs.resolvedCategory != OverviewCategory::workspace || !inputs.isWindowPreviewEnabled
        || !inputs.isAccessibilityAuthorized || inputs.isPermissionWarningDismissed) {
        return false;
    }
    switch (inputs.permission) {
    case ScreenCapturePermissionState::authorizationRequired:
    case ScreenCapturePermissionState::requesting:
    case ScreenCapturePermissionState::settingsRequired:
        return true;
    // An unknown permission does not warn: nothing has yet said that it is missing.
    case ScreenCapturePermissionState::unknown:
    case ScreenCapturePermissionState::authorized:
        return false;
    }
    return false;
}

EmptyStateInputs EmptyStateInputs::of(const OverviewStore& store, OverviewCategory category)
{
    // Catalog issues are taken whatever the tab is, while the loading state and the category
    // issues are those of the tab asked for.
    return EmptyStateInputs{
        .category = category,
        .scope = store.windowScope.value(),
        .hasVisibilityFailure = store.visibilityFailure.value().has_value(),
        .isLoading = store.isLoading(category),
        .hasCatalogIssues = !store.applicationSourceIssues().empty(),
        .hasCategoryIssues = !store.sourceIssuesOf(category).empty(),
        .finderWindows = store.finderWindows().size(),
        .applicationCards = store.applicationCards().size(),
        .unavailableApplicationCards = store.allUnavailableApplicationCards.value().size(),
    };
}

bool showsEmptyState(const EmptyStateInputs& inputs)
{
    if (inputs.hasVisibilityFailure || inputs.isLoading || inputs.hasCatalogIssues || inputs.hasCategoryIssues)
        return false;
    switch (inputs.category) {
    case OverviewCategory::finder:
        return inputs.finderWindows == 0;
    case OverviewCategory::application:
        // Unavailable applications count only in the scope of all windows. With no application
        // card and two unavailable ones, the tab is empty in the current scope but not in the full
        // one.
        return inputs.applicationCards == 0
            && (inputs.scope != OverviewWindowScope::all || inputs.unavailableApplicationCards == 0);
    case OverviewCategory::workspace:
        return false;
    }
    return false;
}

std::optional<QString> workspaceCreationUnavailableReason(const OverviewWorkspaceDocumentSource& source,
                                                          const std::vector<OverviewSourceIssue>& issues)
{
    // Either sign is enough: a read failure among the issues or a source that is unavailable. A
    // workspace issue without a read failure does not stop a Scene from being made.
    const bool unreadable = std::ranges::any_of(issues, [](const OverviewSourceIssue& issue) {
        const auto* workspace = std::get_if<OverviewSourceIssue::Workspace>(&issue.cases());
        return workspace && workspace->readFailure;
    });
    if (!unreadable && !std::holds_alternative<OverviewWorkspaceDocumentSource::Unavailable>(source.cases()))
        return std::nullopt;
    return L10n::text(WorkspaceCatalogReadFailure::savingUnavailable());
}

std::optional<QString> workspaceCreationUnavailableReason(const OverviewStore& store)
{
    return workspaceCreationUnavailableReason(store.workspaceSource(), store.sourceIssues.value());
}

std::optional<OverviewCategory> automaticConsoleCategory(std::optional<OverviewCategory> selected, bool bothLoaded,
                                                         std::size_t applicationCards, std::size_t finderWindows)
{
    // A tab already selected is never overruled, and counts are not compared before both lists are
    // in.
    if (selected || !bothLoaded)
        return std::nullopt;
    // A tie goes to Finder: 3 against 3 gives Finder, 4 against 3 gives App.
    return applicationCards > finderWindows ? OverviewCategory::application : OverviewCategory::finder;
}

SourceIssueBannerContent sourceIssueBannerContent(const std::vector<OverviewSourceIssue>& issues)
{
    SourceIssueBannerContent content;
    if (issues.empty())
        return content;
    content.title = issues.front().title();
    QStringList details;
    for (const OverviewSourceIssue& issue : issues) {
        details << issue.detail();
        const auto* workspace = std::get_if<OverviewSourceIssue::Workspace>(&issue.cases());
        // A folder named by two issues is listed twice. The banner replaces every occurrence on
        // the first one and skips the second, as the text no longer holds the path.
        if (workspace && workspace->readFailure && !workspace->readFailure->folder.isEmpty())
            content.paths << workspace->readFailure->folder;
    }
    content.details = details.join(QLatin1Char('\n'));
    content.offersAccessibilitySettings = std::ranges::any_of(
        issues, [](const OverviewSourceIssue& issue) { return issue.isMissingAccessibilityPermission(); });
    return content;
}

std::vector<OverviewSourceIssue> consoleBannerIssues(const OverviewStore& store, OverviewCategory category)
{
    // Catalog issues go first, so when there is one the banner takes its title from it.
    std::vector<OverviewSourceIssue> issues = store.applicationSourceIssues();
    for (OverviewSourceIssue& issue : store.relevantSourceIssues(category))
        issues.push_back(std::move(issue));
    return issues;
}

} // namespace sorvan
