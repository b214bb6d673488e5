/*
 * Selects from sourceIssues by kind or by category and returns copies, leaving the store as it is.
 * The narrowest selection starts from the category filter and, for applications, drops the issues
 * of a process that already has a card in the tab, so its result also depends on the card lists
 * and the window scope.
 */
#include "overview/OverviewStore.h"

#include <algorithm>

// The selections of the issue banner.

namespace sorvan {

namespace {

// Null for an issue that is not about an application's live window. The pointer aims into the
// issue passed in, so it must not outlive it.
const LiveProcessIdentity* applicationProcess(const OverviewSourceIssue& issue)
{
    const auto* live = std::get_if<OverviewSourceIssue::LiveWindow>(&issue.cases());
    if (!live)
        return nullptr;
    const auto* application = std::get_if<WindowCatalogSourceID::Application>(&live->source.cases());
    return application ? &application->process : nullptr;
}

} // namespace

std::vector<OverviewSourceIssue> OverviewStore::applicationSourceIssues() const
{
    requireMainActor("OverviewStore::applicationSourceIssues");
    std::vector<OverviewSourceIssue> issues;
    for (const OverviewSourceIssue& issue : sourceIssues.value()) {
        if (std::holds_alternative<OverviewSourceIssue::Catalog>(issue.cases()))
            issues.push_back(issue);
    }
    return issues;
}

std::vector<OverviewSourceIssue> OverviewStore::sourceIssuesOf(OverviewCategory category) const
{
    requireMainActor("OverviewStore::sourceIssuesOf");
    std::vector<OverviewSourceIssue> issues;
    for (const OverviewSourceIssue& issue : sourceIssues.value()) {
        if (issue.category() == category)
            issues.push_back(issue);
    }
    return issues;
}

std::vector<OverviewSourceIssue> OverviewStore::relevantSourceIssues(OverviewCategory category) const
{
    requireMainActor("OverviewStore::relevantSourceIssues");
    std::vector<OverviewSourceIssue> issues = sourceIssuesOf(category);
    if (category != OverviewCategory::application)
        return issues;
    const std::vector<OverviewApplicationCard> shown = applicationCards();
    // Unavailable cards count only under the all scope. Under the current scope, an issue whose
    // process has nothing but such a card stays in the result.
    const bool showsUnavailableCards = windowScope.value() == OverviewWindowScope::all;
    std::erase_if(issues, [&](const OverviewSourceIssue& issue) {
        const LiveProcessIdentity* process = applicationProcess(issue);
        // Without an application process no card can stand for the issue, so it is kept.
        if (!process)
            return false;
        const auto sameProcess = [process](const auto& card) { return card.process == *process; };
        return std::ranges::any_of(shown, sameProcess)
            || (showsUnavailableCards && std::ranges::any_of(allUnavailableApplicationCards.value(), sameProcess));
    });
    return issues;
}

} // namespace sorvan
