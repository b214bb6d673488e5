#pragma once

#include "model/OverviewCategory.h"
#include "overview/OverviewPreviewCardID.h"
#include "overview/OverviewPreviewTarget.h"
#include "overview/OverviewWindowPreviewState.h"

#include <optional>
#include <vector>

namespace sorvan {

// What the overview store tells the preview scheduler and asks of it. The scheduler sits
// beside the store in this folder; the store holds it through this interface so that tests
// can watch what the store asks. Main actor only.
class OverviewPreviewScheduling {
public:
    virtual ~OverviewPreviewScheduling() = default;

    // Whether previews are captured at all: true exactly while the drawer is shown,
    // accessibility is granted and previews are enabled.
    virtual bool isPresentationActive() const = 0;
    virtual void setPresentationActive(bool active) = 0;
    // The drawer's tab, whose cards are captured first.
    virtual std::optional<OverviewCategory> selectedCategory() const = 0;
    virtual void setSelectedCategory(std::optional<OverviewCategory> category) = 0;

    // The scheduling pass.
    virtual void reschedule(bool preservingStates, bool permissionVerified) = 0;
    // Stops the capture under way so that nothing it still finds is published; with
    // `clearingStates` the preview states are emptied as well.
    virtual void cancelCapture(bool clearingStates) = 0;
    // The cards to preview; without `force` an unchanged list changes nothing. An empty list
    // drops every target.
    virtual void updateTargets(std::vector<OverviewPreviewTarget> targets, bool force) = 0;

    // The card's preview state; none when the scheduler holds none for it.
    virtual std::optional<OverviewWindowPreviewState> previewState(const OverviewPreviewCardID& cardID) const = 0;
};

} // namespace sorvan
