#pragma once

#include "foundation/VirtualLoop.h"
#include "overview/OverviewPreviewScheduling.h"
#include "overview/OverviewStore.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sorvan::test {

// Remembers each target update: how many targets, and whether it was forced.
class RecordingPreviewScheduler final : public OverviewPreviewScheduling {
public:
    bool isPresentationActive() const override { return false; }
    void setPresentationActive(bool) override {}
    std::optional<OverviewCategory> selectedCategory() const override { return std::nullopt; }
    void setSelectedCategory(std::optional<OverviewCategory>) override {}
    void reschedule(bool, bool) override {}
    void cancelCapture(bool) override {}
    void updateTargets(std::vector<OverviewPreviewTarget> targets, bool force) override
    {
        updates.emplace_back(targets.size(), force);
        lastTargets = std::move(targets);
    }
    std::optional<OverviewWindowPreviewState> previewState(const OverviewPreviewCardID&) const override
    {
        return std::nullopt;
    }

    std::vector<std::pair<std::size_t, bool>> updates;
    std::vector<OverviewPreviewTarget> lastTargets;
};

// A store whose Space reads go to a simulated two-display desktop, with catalog entries made
// from that desktop's windows.
class SnapshotApplyFixture : public sim::SimDesktopTest {
protected:
    void SetUp() override;

    // A current, eligible, unowned entry for the desktop window.
    WindowCatalogDisplayEntry entryOf(const sim::SimWindow& window, int number,
                                      LiveWindowKind kind = LiveWindowKind::application,
                                      const QString& title = QStringLiteral("Inbox"));
    LiveProcessIdentity processOfWindow(const sim::SimWindow& window) const;
    // The window on exactly this Space.
    void placeOnSpace(const sim::SimWindow& window, std::uint64_t space);

    void apply(OverviewCategory category, const std::vector<WindowCatalogDisplayEntry>& entries,
               const WindowCatalogTables::SourceStateMap& states = {},
               std::optional<NSErrorSnapshot> failure = std::nullopt, bool visible = false);
    // The report that follows one application's result: its windows alone.
    void applyApplication(OverviewStore& target, const LiveProcessIdentity& process,
                          const std::vector<WindowCatalogDisplayEntry>& entries,
                          const WindowCatalogTables::SourceStateMap& states = {});
    // Another store over the same desktop.
    std::shared_ptr<OverviewStore> makeStore();

    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
    std::shared_ptr<RecordingPreviewScheduler> scheduler = std::make_shared<RecordingPreviewScheduler>();
    std::shared_ptr<OverviewStore> store;
    sim::SimProcess mail;
    sim::SimProcess finder;
    sim::SimProcess notes;
};

} // namespace sorvan::test
