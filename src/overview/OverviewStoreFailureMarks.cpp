// OverviewStore: failure marks that go once what they warned of is over.

#include "overview/OverviewStore.h"

namespace sorvan {

namespace {

// Returns a pointer into the given vector, valid while that vector is unchanged, or null when no
// card has the id.
const OverviewApplicationCard* cardWithID(const std::vector<OverviewApplicationCard>& cards, const LiveWindowID& id)
{
    for (const OverviewApplicationCard& card : cards) {
        if (card.id == id)
            return &card;
    }
    return nullptr;
}

// Cards without an accessibility identity cannot match, and neither can a Finder target, since an
// application target is built for the comparison.
const OverviewApplicationCard* cardOfTarget(const std::vector<OverviewApplicationCard>& cards,
                                            const WindowLayoutTarget& target)
{
    for (const OverviewApplicationCard& card : cards) {
        if (card.accessibilityIdentity && WindowLayoutTarget::application(*card.accessibilityIdentity) == target)
            return &card;
    }
    return nullptr;
}

} // namespace

// Keeps one remembered frame for a failure whose card is listed, which settleFailureMarks later
// compares with the card's current frame. Bounds whose failure is gone are dropped first, so a
// later failure of the same window starts from a new frame.
void OverviewStore::recordFailureBounds()
{
    const std::vector<OverviewApplicationCard>& cards = allApplicationCards.value();
    const auto& actions = lastActionFailures.value();
    std::erase_if(actionFailureBounds_, [&](const auto& entry) { return !actions.contains(entry.first); });
    for (const auto& [id, failure] : actions) {
        // An id that already has bounds keeps them: recorded at x = 0, the frame stays at 0 when
        // the window is next seen at x = 50, and that difference is what settles the mark. A
        // failure without a card gets its bounds on a later call, once the card is listed.
        if (const OverviewApplicationCard* card = cardWithID(cards, id))
            actionFailureBounds_.try_emplace(id, card->bounds);
    }
    const auto& layouts = layoutFailures.value();
    std::erase_if(layoutFailureBounds_, [&](const auto& entry) { return !layouts.contains(entry.first); });
    for (const auto& [target, failure] : layouts) {
        if (const OverviewApplicationCard* card = cardOfTarget(cards, target))
            layoutFailureBounds_.try_emplace(target, card->bounds);
    }
}

// A window that has since moved or changed size (applied, migrated, laid out or moved by the
// person) is no longer as its failure left it: the failure's mark goes.
void OverviewStore::settleFailureMarks()
{
    const std::vector<OverviewApplicationCard>& cards = allApplicationCards.value();
    const auto moved = [&](const OverviewApplicationCard* card, const WorkspaceRect& then) {
        // A card that is not listed does not count as moved, so its failure mark stays.
        return card && card->bounds != then;
    };
    // Settled ids are collected first, so the published failures are modified only when at least
    // one has to go.
    std::vector<LiveWindowID> settledActions;
    for (const auto& [id, then] : actionFailureBounds_) {
        if (moved(cardWithID(cards, id), then))
            settledActions.push_back(id);
    }
    std::vector<WindowLayoutTarget> settledLayouts;
    for (const auto& [target, then] : layoutFailureBounds_) {
        if (moved(cardOfTarget(cards, target), then))
            settledLayouts.push_back(target);
    }
    if (!settledActions.empty()) {
        lastActionFailures.modify([&](auto& failures) {
            for (const LiveWindowID& id : settledActions)
                failures.erase(id);
        });
    }
    if (!settledLayouts.empty()) {
        layoutFailures.modify([&](auto& failures) {
            for (const WindowLayoutTarget& target : settledLayouts)
                failures.erase(target);
        });
    }
    // Runs after the comparison: it forgets the bounds of the marks just removed and takes a first
    // frame for failures that had none. Run earlier, it could not tell those apart from settled
    // ones.
    recordFailureBounds();
}

} // namespace sorvan
