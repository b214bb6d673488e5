/*
 * Turns one catalog read into what the overview shows: window cards, cards for unavailable
 * applications, source issues and preview targets. applyRefreshSnapshot does this on the main
 * actor without suspending, so no other main-actor work sees a half-applied update. It filters the
 * entries, merges them into the lists of the updated category while preserving their order, and
 * then replaces that category's issues. The helpers above it join catalog windows with Finder
 * windows by process and window number, and detect when the application cards need no change.
 */
#include "overview/OverviewStore.h"

#include "foundation/Log.h"
#include "overview/OverviewCardOrdering.h"
#include "overview/OverviewPreviewScheduling.h"
#include "system/finder/WindowConsoleStore.h"

#include <algorithm>

namespace sorvan {

namespace {

// An entry gets a card only if it has no ownership, its last read is current and its window
// qualifies for listing.
bool isEligible(const WindowCatalogDisplayEntry& entry)
{
    return !entry.ownership && entry.window.readState.isCurrent() && entry.window.listingEligibility.isEligible();
}

// Both overloads give the same kind of key, a process identifier with a window number, so that a
// catalog window and a Finder window can be matched. Without a window server identity there is no
// key and hence no match.
std::optional<OverviewWindowDisplayKey> keyOf(const LiveWindow& window)
{
    if (!window.windowServerIdentity)
        return std::nullopt;
    return OverviewWindowDisplayKey{window.windowServerIdentity->processIdentifier,
                                    window.windowServerIdentity->cgWindowID};
}

std::optional<OverviewWindowDisplayKey> keyOf(const FinderWindowSnapshot& window)
{
    const WindowServerWindow* mapped = window.cgWindowMapping.mappedWindow();
    if (!mapped)
        return std::nullopt;
    return OverviewWindowDisplayKey{mapped->ownerPID, mapped->cgWindowID};
}

// Every field filled here is compared in showsWindow. A new field has to be added in both places,
// or a change in that field alone would not reach the card in a full update.
OverviewApplicationCard cardOf(const LiveWindow& window)
{
    return OverviewApplicationCard{
        .id = window.id,
        .applicationName = window.applicationName,
        .windowTitle = window.title,
        .process = window.process,
        .readState = window.readState,
        .accessibilityIdentity = window.accessibilityIdentity,
        .windowServerIdentity = window.windowServerIdentity,
        .capabilities = window.capabilities,
        .bounds = window.bounds,
        .isMinimized = window.minimizedState.is(true),
    };
}

// Whether the card is cardOf(window), compared field for field without building it.
bool showsWindow(const OverviewApplicationCard& card, const LiveWindow& window)
{
    return card.id == window.id && card.applicationName == window.applicationName && card.windowTitle == window.title
        && card.process == window.process && card.readState == window.readState
        && card.accessibilityIdentity == window.accessibilityIdentity
        && card.windowServerIdentity == window.windowServerIdentity && card.capabilities == window.capabilities
        && card.bounds == window.bounds && card.isMinimized == window.minimizedState.is(true);
}

// Whether the cards are those of the windows, each once, in any order: the merge would give
// them back. The common refresh finds just that, and then builds no card.
bool cardsShowWindows(const std::vector<OverviewApplicationCard>& cards, const std::vector<const LiveWindow*>& windows)
{
    if (cards.size() != windows.size())
        return false;
    std::unordered_map<LiveWindowID, const OverviewApplicationCard*, Hash> unmatched;
    unmatched.reserve(cards.size());
    for (const OverviewApplicationCard& card : cards) {
        // Two cards with the same ID cannot be what the merge would give, so the list must be
        // rebuilt.
        if (!unmatched.try_emplace(card.id, &card).second)
            return false;
    }
    for (const LiveWindow* window : windows) {
        const auto found = unmatched.find(window->id);
        if (found == unmatched.end() || !showsWindow(*found->second, *window))
            return false;
        // Removed once matched, so that a repeated window is noticed. For cards A and B and
        // windows A and A the sizes agree, but the second A finds nothing and the answer is false.
        unmatched.erase(found);
    }
    return true;
}

} // namespace

// An enumeration failure names its application; for other failures the caller's fallback is used,
// which is the bundle identifier in the case below.
QString OverviewStore::applicationName(const LiveWindowSourceFailure& failure, const QString& fallback)
{
    if (const auto* enumeration = std::get_if<LiveWindowSourceFailure::ApplicationEnumeration>(&failure.cases()))
        return enumeration->error.application.title;
    return fallback;
}

// Gives a card only for an application source that is stale and whose process is not in excluding.
// The caller puts there the processes that still have window cards, so an application does not
// appear as unavailable beside its own windows.
std::optional<OverviewUnavailableApplicationCard>
OverviewStore::unavailableApplicationCard(const WindowCatalogSourceID& source, const WindowCatalogSourceState& state,
                                          const LiveProcessIdentitySet& excluding)
{
    const auto* application = std::get_if<WindowCatalogSourceID::Application>(&source.cases());
    if (!application || excluding.contains(application->process))
        return std::nullopt;
    const auto* stale = std::get_if<WindowCatalogSourceState::Stale>(&state.cases());
    if (!stale)
        return std::nullopt;
    const auto* enumeration = std::get_if<LiveWindowSourceFailure::ApplicationEnumeration>(&stale->failure.cases());
    return OverviewUnavailableApplicationCard{
        .process = application->process,
        .applicationName = applicationName(stale->failure, application->process.applicationBundleIdentifier),
        .requiresAccessibilityPermission = enumeration && enumeration->error.requiresAccessibilityPermission,
        .diagnosticDescription = stale->failure.message(),
    };
}

bool OverviewStore::keepsActionFailure(const LiveWindowID& windowID,
                                       const std::unordered_set<LiveWindowID, Hash>& windowIDs)
{
    return windowIDs.contains(windowID);
}

// Takes entries for either the whole catalog or one application, which the update's category and
// application tell apart. Called after the generation check in applyCatalogUpdate; it does not
// check again whether the refresh is still current.
void OverviewStore::applyRefreshSnapshot(const OverviewCatalogSourceUpdate& update,
                                         const std::vector<WindowCatalogDisplayEntry>& entries,
                                         const WindowCatalogTables::SourceStateMap& sourceStates, bool visible)
{
    requireMainActor("OverviewStore::applyRefreshSnapshot");
    // A report that follows one application's result carries that application's windows
    // alone; the others keep what the last reports gave them.
    const LiveProcessIdentity* application =
        update.category == OverviewCategory::application && update.application ? &*update.application : nullptr;
    if (application)
        refreshApplicationLocations(*application, entries);
    else
        refreshWindowLocations(entries);

    // Collected here without regard to category; the end of this method decides which of them this
    // update may record.
    std::vector<OverviewSourceIssue> newIssues;
    if (update.failure)
        newIssues.push_back(OverviewSourceIssue::catalog(*update.failure));
    for (const auto& [source, state] : sourceStates) {
        if (const auto* stale = std::get_if<WindowCatalogSourceState::Stale>(&state.cases()))
            newIssues.push_back(OverviewSourceIssue::liveWindow(source, stale->failure));
    }
    if (const auto& failure = finderStore_->lastEnumerationFailure.value())
        newIssues.push_back(OverviewSourceIssue::finderMetadata(*failure));

    // These pointers refer into entries, which the caller keeps unchanged for the length of this
    // call.
    std::vector<const LiveWindow*> eligible;
    eligible.reserve(entries.size());
    for (const WindowCatalogDisplayEntry& entry : entries) {
        if (isEligible(entry))
            eligible.push_back(&entry.window);
    }

    switch (update.category) {
    case OverviewCategory::finder: {
        std::vector<const LiveWindow*> finderEntries;
        // The keys of Finder windows the catalog lists. A window from the Finder store is shown
        // only if its key is among them, so neither source alone can produce a card.
        OverviewWindowDisplayKeySet identities;
        for (const LiveWindow* window : eligible) {
            if (window->kind != LiveWindowKind::finder)
                continue;
            finderEntries.push_back(window);
            if (const auto key = keyOf(*window))
                identities.insert(*key);
        }
        std::vector<FinderWindowSnapshot> fresh;
        for (const FinderWindowSnapshot& window : finderStore_->windows.value()) {
            const auto key = keyOf(window);
            if (key && identities.contains(*key))
                fresh.push_back(window);
        }
        currentFinderIdentities.set(identities);
        allFinderWindows.set(mergePreservingOrder(allFinderWindows.value(), std::move(fresh),
                                                  [](const FinderWindowSnapshot& w) { return w.sourceWindowID; }));
        // Built from the merged list, so that the check below is made against what is really
        // shown.
        OverviewWindowDisplayKeySet shown;
        for (const FinderWindowSnapshot& window : allFinderWindows.value()) {
            if (const auto key = keyOf(window))
                shown.insert(*key);
        }
        // Finder windows in the catalog that got no card. If the catalog has windows 11 and 12 of
        // process 300 and the Finder store maps only 11, then 12 lands here and is reported as an
        // issue.
        std::vector<LiveWindowID> unmatched;
        for (const LiveWindow* window : finderEntries) {
            const auto key = keyOf(*window);
            if (!key || !shown.contains(*key))
                unmatched.push_back(window->id);
        }
        if (!unmatched.empty()) {
            QStringList ids;
            for (const LiveWindowID& id : unmatched)
                ids << id.rawValue.toString(QUuid::WithoutBraces).toUpper();
            logInfo(lcDrawerPanel(), "finder windows without a verified identity ids=%1", ids.join(u','));
            newIssues.push_back(OverviewSourceIssue::finderIdentityJoin(std::move(unmatched)));
        }
        break;
    }
    case OverviewCategory::application: {
        std::vector<const LiveWindow*> windows;
        windows.reserve(eligible.size());
        for (const LiveWindow* window : eligible) {
            if (window->kind == LiveWindowKind::application)
                windows.push_back(window);
        }
        // A function rather than a list, so that the cards are built only in the branches that
        // need them.
        const auto freshCards = [&] {
            std::vector<OverviewApplicationCard> fresh;
            fresh.reserve(windows.size());
            for (const LiveWindow* window : windows)
                fresh.push_back(cardOf(*window));
            return fresh;
        };
        const auto cardID = [](const OverviewApplicationCard& c) { return c.id; };
        if (application) {
            allApplicationCards.edit([&](std::vector<OverviewApplicationCard>& cards) {
                // Limits the merge to this application's cards; the entries say nothing about the
                // others.
                const auto ofApplication = [&](const OverviewApplicationCard& c) { return c.process == *application; };
                return mergePartPreservingOrder(cards, freshCards(), cardID, ofApplication);
            });
        } else if (!cardsShowWindows(allApplicationCards.value(), windows)) {
            allApplicationCards.set(mergePreservingOrder(allApplicationCards.value(), freshCards(), cardID));
        }
        const std::vector<OverviewApplicationCard>& cards = allApplicationCards.value();
        // Only a stale application's card can be left out for its process's window cards.
        LiveProcessIdentitySet staleApplications;
        for (const auto& [source, state] : sourceStates) {
            const auto* named = std::get_if<WindowCatalogSourceID::Application>(&source.cases());
            if (named && std::holds_alternative<WindowCatalogSourceState::Stale>(state.cases()))
                staleApplications.insert(named->process);
        }
        // A stale application that still has a card is entered here and gets no unavailable card;
        // one without any card gets one.
        LiveProcessIdentitySet cardProcesses;
        if (!staleApplications.empty()) {
            for (const OverviewApplicationCard& card : cards) {
                if (staleApplications.contains(card.process))
                    cardProcesses.insert(card.process);
            }
        }
        std::vector<OverviewUnavailableApplicationCard> freshUnavailable;
        for (const auto& [source, state] : sourceStates) {
            if (auto card = unavailableApplicationCard(source, state, cardProcesses))
                freshUnavailable.push_back(std::move(*card));
        }
        allUnavailableApplicationCards.set(
            mergePreservingOrder(allUnavailableApplicationCards.value(), std::move(freshUnavailable),
                                 [](const OverviewUnavailableApplicationCard& c) { return c.process; }));
        // Failures are kept only for windows that still have an application card. All cards are
        // looked at, not just those of the updated application, so a partial update does not drop
        // the failures of others.
        if (!lastActionFailures.value().empty()) {
            std::unordered_set<LiveWindowID, Hash> cardIDs;
            for (const OverviewApplicationCard& card : cards)
                cardIDs.insert(card.id);
            auto failures = lastActionFailures.value();
            std::erase_if(failures, [&](const auto& entry) { return !keepsActionFailure(entry.first, cardIDs); });
            lastActionFailures.set(std::move(failures));
        }
        break;
    }
    // Scene cards are set by applyWorkspaceRead; such an update affects only locations, issues and
    // preview targets here.
    case OverviewCategory::workspace:
        break;
    }

    // Only the Scene-data step sets and clears workspace issues, so a workspace update must
    // not take them away; it still records catalog issues.
    const bool replacesOwnIssues = update.category != OverviewCategory::workspace;
    std::vector<OverviewSourceIssue> issues;
    issues.reserve(sourceIssues.value().size() + newIssues.size());
    for (const OverviewSourceIssue& issue : sourceIssues.value()) {
        // An issue without a category is unequal to any category, so it survives this step
        // whatever the update is.
        if (!replacesOwnIssues || issue.category() != update.category)
            issues.push_back(issue);
    }
    for (OverviewSourceIssue& issue : newIssues) {
        const auto category = issue.category();
        // A stale source of another category is left out here. An issue without a category is
        // accepted from any update, and the search below keeps it from being listed twice when two
        // updates bring the same one.
        const bool belongs = !category || (replacesOwnIssues && *category == update.category);
        if (belongs && std::find(issues.begin(), issues.end(), issue) == issues.end())
            issues.push_back(std::move(issue));
    }
    sortCards(issues);
    sourceIssues.set(std::move(issues));

    // Comes last, so that the targets are worked out after the card lists above have been set.
    previewScheduler_->updateTargets(previewTargets(), visible);
}

} // namespace sorvan
