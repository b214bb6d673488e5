/*
 * Ties stored windows to the operations that need them: it finds the layout target for a window
 * event, writes new bounds back after a layout, checks whether a Finder window can be raised, and
 * builds the preview targets. A window number is compared together with its process throughout.
 * Bounds go to the catalog first, and then the store's own copies are patched in place, without a
 * refresh.
 */
#include "overview/OverviewStore.h"

#include "catalog/WindowCatalog.h"
#include "overview/OverviewPreviewScheduling.h"
#include "platform/FinderScripting.h"
#include "system/finder/WindowConsoleStore.h"

#include <algorithm>

namespace sorvan {

namespace {

// False when there is no identity. The number says nothing about the owner, so callers compare the
// process as well.
bool showsWindowNumber(const std::optional<WindowServerWindowIdentity>& identity, std::uint32_t windowID)
{
    return identity && identity->cgWindowID == windowID;
}

} // namespace

std::optional<WindowLayoutTarget> OverviewStore::layoutTarget(const WindowNotificationEvent& event) const
{
    requireMainActor("OverviewStore::layoutTarget");
    if (!event.windowID)
        return std::nullopt;
    const std::uint32_t windowID = *event.windowID;

    // Finder windows take a path of their own because their target is built from a snapshot's
    // source window ID, while other applications need the card's accessibility identity.
    if (event.process.applicationBundleIdentifier == platform::FinderScripting::bundleIdentifier) {
        // The catalog must list the window under this very process instance; the file-manager
        // window is then the first one mapped to that number and owner.
        const auto& windows = locationWindows.value();
        const auto live = std::ranges::find_if(windows, [&](const auto& entry) {
            return entry.second.process == event.process && showsWindowNumber(entry.second.windowServerIdentity, windowID);
        });
        if (live == windows.end())
            return std::nullopt;
        // A snapshot's mapping is compared by pid only. The full process identity has already been
        // checked on the catalog entry, which is why that search comes first.
        const std::int32_t pid = live->second.process.processIdentifier;
        for (const FinderWindowSnapshot& snapshot : allFinderWindows.value()) {
            const WindowServerWindow* mapped = snapshot.cgWindowMapping.mappedWindow();
            if (mapped && mapped->ownerPID == pid && mapped->cgWindowID == windowID)
                return WindowLayoutTarget::finder(FinderWindowPreviewIdentity{snapshot.sourceWindowID, windowID, pid});
        }
        // The catalog lists the window, but no snapshot is mapped to it, so there is no source
        // window ID to build a target from.
        return std::nullopt;
    }

    const auto& cards = allApplicationCards.value();
    const auto card = std::ranges::find_if(cards, [&](const OverviewApplicationCard& candidate) {
        return candidate.process == event.process && showsWindowNumber(candidate.windowServerIdentity, windowID);
    });
    // The first card decides: one without an identity is not passed over for a later one.
    if (card == cards.end() || !card->accessibilityIdentity)
        return std::nullopt;
    return WindowLayoutTarget::application(*card->accessibilityIdentity);
}

Task<void> OverviewStore::updateLayoutBounds(WindowLayoutTarget target, WorkspaceRect rect)
{
    requireMainActor("OverviewStore::updateLayoutBounds");
    const auto self = shared_from_this();
    const std::optional<LiveWindow> updated = co_await catalog_->updateBounds(target, rect);
    // The catalog decides: when it returns no window, the store's copies keep their old bounds.
    if (!updated)
        co_return;

    const auto located = locationWindows.value().find(updated->id);
    // The entry is looked up after the await and compared with the target again, so one that holds
    // the same ID but does not match keeps its bounds.
    if (located != locationWindows.value().end() && target.matches(located->second)) {
        locationWindows.modify([&](auto& windows) { windows.at(updated->id).bounds = updated->bounds; });
    }

    if (const auto* application = std::get_if<WindowLayoutTarget::Application>(&target.cases())) {
        const auto& cards = allApplicationCards.value();
        const auto card = std::ranges::find_if(cards, [&](const OverviewApplicationCard& candidate) {
            return candidate.accessibilityIdentity == application->identity;
        });
        if (card == cards.end())
            co_return;
        // The position found in the list read here is used again on the list modify hands out. No
        // suspension lies between the two, so the card cannot have moved; an await added here
        // would break that.
        const auto position = static_cast<std::size_t>(card - cards.begin()); // never negative: card is in cards
        allApplicationCards.modify([&](auto& all) { all[position].bounds = updated->bounds; });
        co_return;
    }

    // Application targets have returned above. std::get throws if the target holds anything but a
    // Finder window.
    const FinderWindowPreviewIdentity& identity = std::get<WindowLayoutTarget::Finder>(target.cases()).identity;
    const auto& windows = allFinderWindows.value();
    const auto window = std::ranges::find_if(windows, [&](const FinderWindowSnapshot& snapshot) {
        return snapshot.previewIdentity() == identity;
    });
    if (window == windows.end())
        co_return;
    const auto position = static_cast<std::size_t>(window - windows.begin()); // never negative: window is in windows
    // Reached only for a window in allFinderWindows, so the Finder store is not asked to change
    // one that is not listed. An empty result leaves the listed snapshot as it was.
    std::optional<FinderWindowSnapshot> replaced = finderStore_->updateMappedWindowBounds(identity, rect);
    if (!replaced)
        co_return;
    allFinderWindows.modify([&](auto& all) { all[position] = std::move(*replaced); });
}

// True when the catalog has a Finder entry with the same window number and pid whose read is
// current and which can be raised. A snapshot without a mapped window has nothing to compare and
// gives false.
bool OverviewStore::liveWindow(const FinderWindowSnapshot& finderWindow) const
{
    requireMainActor("OverviewStore::liveWindow");
    const WindowServerWindow* mapped = finderWindow.cgWindowMapping.mappedWindow();
    if (!mapped)
        return false;
    return std::ranges::any_of(locationWindows.value(), [&](const auto& entry) {
        const LiveWindow& window = entry.second;
        return window.kind == LiveWindowKind::finder && showsWindowNumber(window.windowServerIdentity, mapped->cgWindowID)
            && window.process.processIdentifier == mapped->ownerPID && window.readState.isCurrent()
            && window.capabilities.contains(LiveWindowCapabilities::raise);
    });
}

// Built from finderWindows, so the targets follow the window scope and the on-screen set;
// application cards add none. A window without a preview identity still gets a target, with its
// identity left empty.
std::vector<OverviewPreviewTarget> OverviewStore::previewTargets() const
{
    requireMainActor("OverviewStore::previewTargets");
    std::vector<OverviewPreviewTarget> targets;
    for (const FinderWindowSnapshot& window : finderWindows()) {
        OverviewPreviewTarget target{.cardID = OverviewPreviewCardID::finder(window.sourceWindowID),
                                     .category = OverviewCategory::finder,
                                     .identity = std::nullopt,
                                     .identityUnavailableReason = std::nullopt};
        // The capture finds a window by its number and process alone.
        if (const std::optional<FinderWindowPreviewIdentity> identity = window.previewIdentity())
            target.identity = WindowServerWindowIdentity{identity->finderPID, identity->cgWindowID, std::nullopt};
        targets.push_back(std::move(target));
    }
    return targets;
}

// A window the scheduler has no state for reads as idle, so callers need not handle a missing
// value.
OverviewWindowPreviewState OverviewStore::finderPreviewState(std::int64_t sourceWindowID) const
{
    requireMainActor("OverviewStore::finderPreviewState");
    return previewScheduler_->previewState(OverviewPreviewCardID::finder(sourceWindowID))
        .value_or(OverviewWindowPreviewState::Idle{});
}

} // namespace sorvan
