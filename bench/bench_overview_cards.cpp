// The App tab keeps each card while its window stays in the list and hands it the new
// content, so a refresh that changes one card's title costs little beside building the tab.
// Both run through the tab's own path (the store read, the card grid, the real cards); the
// CPU time of the update is reported as a ratio to building the whole tab from scratch in
// the same run, which should stay at or below 0.1.
//   BM_UpdateOneTitleOfTheAppTab: 300 application windows; one title changes per refresh.
#include "overview/views/CategoryContent.h"
#include "overview/views/OverviewCardOperations.h"
#include "overview/views/OverviewCardViewFactory.h"

#include "BaselineRatio.h"
#include "OffscreenApplication.h"
#include "OverviewBenchStore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace sorvan;

// Every button enabled; no operation is called.
class EnabledCards final : public OverviewCardOperations {
public:
    OverviewCardActionState raiseActionState(const OverviewApplicationCard&) const override { return enabled(); }
    OverviewCardActionState closeActionState(const OverviewApplicationCard&) const override { return enabled(); }
    OverviewCardActionState layoutActionState(const OverviewApplicationCard&) const override { return enabled(); }
    OverviewCardActionState finderLayoutActionState(const FinderWindowSnapshot&) const override { return enabled(); }
    bool isFinderWindowControlAvailable(const FinderWindowSnapshot&) const override { return true; }
    Task<void> applyWorkspace(OverviewWorkspaceCard) override { co_return; }
    void cancelApplyingWorkspace(QUuid) override {}
    void showWorkspace(QUuid) override {}
    Task<void> deleteWorkspace(OverviewWorkspaceCard) override { co_return; }
    Task<void> raise(OverviewApplicationCard) override { co_return; }
    Task<void> close(OverviewApplicationCard) override { co_return; }
    Task<void> layoutApplicationWindow(OverviewApplicationCard, WindowLayoutSelection) override { co_return; }
    Task<void> openFinderWindow(FinderWindowSnapshot) override { co_return; }
    Task<void> closeFinderWindow(FinderWindowSnapshot) override { co_return; }
    Task<void> layoutFinderWindow(FinderWindowSnapshot, WindowLayoutSelection) override { co_return; }

private:
    static OverviewCardActionState enabled() { return OverviewCardActionState::enabled(); }
};

void BM_UpdateOneTitleOfTheAppTab(benchmark::State& state)
{
    bench::ensureOffscreenApplication();
    const int windows = int(state.range(0));
    const platform::WindowSystem system = platform::WindowSystem::withoutWindowServer();
    VirtualLoop loop;
    const auto store = bench::makeOverviewStore(loop, system);
    store->loadedCategories.set({OverviewCategory::finder, OverviewCategory::application, OverviewCategory::workspace});
    store->loadingCategories.set({});
    store->isVisibilityLoading.set(false);
    store->hasLoadedVisibility.set(true);
    store->windowScope.set(OverviewWindowScope::all);
    const LiveProcessIdentity process{QStringLiteral("com.example.editor"), 700, QDateTime::fromSecsSinceEpoch(0)};
    std::vector<OverviewApplicationCard> cards;
    for (int w = 0; w < windows; ++w) {
        cards.push_back(OverviewApplicationCard{
            .id = LiveWindowID{QUuid::createUuid()},
            .applicationName = QStringLiteral("Editor"),
            .windowTitle = QStringLiteral("Document %1").arg(w),
            .process = process,
            .readState = LiveWindowReadState::current(),
            .accessibilityIdentity = std::nullopt,
            .windowServerIdentity = WindowServerWindowIdentity{700, std::uint32_t(w + 1), process.launchDate},
            .capabilities = {LiveWindowCapabilities::raise},
            .bounds = {double(w % 500), 40, 600, 400},
        });
    }
    store->allApplicationCards.set(cards);

    const auto operations = std::make_shared<EnabledCards>();
    const auto factory = std::make_shared<OverviewCardViewFactory>(
        MainExecutor(loop.executor()), OverviewCardServices{.screens = system.screens,
                                                            .displays = system.displays,
                                                            .icons = nullptr,
                                                            .picker = {}},
        operations);
    const auto makeTab = [&] {
        auto tab = std::make_unique<CategoryContent>(store, factory, operations, CategoryContent::Actions{});
        tab->resize(440, 600);
        return tab;
    };

    // The baseline: the tab built from scratch, every card made.
    const int rounds = bench::baselineRounds(5);
    double buildNs = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = bench::threadCpuNanoseconds();
        auto tab = makeTab();
        tab->render(OverviewCategory::application, false);
        buildNs += bench::threadCpuNanoseconds() - start;
    }
    buildNs /= rounds;

    auto tab = makeTab();
    tab->render(OverviewCategory::application, false);
    double updateNs = 0;
    std::int64_t updates = 0;
    int changed = 0;
    for (auto _ : state) {
        // A refresh renames one window; the tab renders again.
        store->allApplicationCards.modify([&](std::vector<OverviewApplicationCard>& all) {
            all[std::size_t(changed % windows)].windowTitle = QStringLiteral("Renamed %1").arg(updates);
        });
        ++changed;
        const double start = bench::threadCpuNanoseconds();
        tab->render(OverviewCategory::application, false);
        updateNs += bench::threadCpuNanoseconds() - start;
        ++updates;
    }
    if (updates == 0)
        return;
    state.counters["cpu_ms_per_update"] = updateNs / double(updates) / 1e6;
    state.counters["baseline_cpu_ms"] = buildNs / 1e6;
    state.counters["ratio_to_building"] = updateNs / double(updates) / buildNs;
}

BENCHMARK(BM_UpdateOneTitleOfTheAppTab)->Arg(bench::quickRun() ? 30 : 300)->Unit(benchmark::kMillisecond);

} // namespace
