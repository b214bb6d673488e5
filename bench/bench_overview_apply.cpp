// Every catalog update of an overview refresh is applied to the store in one main-actor pass:
// each catalogued window's Spaces are read again, the application cards rebuilt and merged
// into their previous order, the issues replaced. For a refresh that finds what the store
// already shows (the common case), its CPU time is reported as a ratio to what no apply can
// avoid, measured in the same run: building the fresh cards plus one Space read per catalogued
// window. The ratio should stay small (at most 2 at 500 windows), and the apply must grow
// about linearly (5,000 windows at most 12 times 500). The Space reads are answered at once
// from a table, without diagnostics, so that the figure is the apply's own.
//   BM_ApplyUnchangedApplicationUpdate: one application update over an unchanged state.
#include "catalog/WindowCatalog.h"
#include "foundation/VirtualLoop.h"
#include "overview/OverviewStore.h"
#include "platform/WindowSystem.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include "BaselineRatio.h"
#include "OverviewBenchStore.h"
#include "TableWindowSpaces.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace sorvan;

OverviewApplicationCard cardOf(const LiveWindow& window)
{
    return OverviewApplicationCard{window.id,           window.applicationName,       window.title,
                                   window.process,      window.readState,             window.accessibilityIdentity,
                                   window.windowServerIdentity, window.capabilities, window.bounds};
}

void BM_ApplyUnchangedApplicationUpdate(benchmark::State& state)
{
    const int windows = int(state.range(0));
    bench::TableWindowSpaces::Table spaces;
    for (int w = 0; w < windows; ++w)
        spaces[std::uint32_t(w + 1)] = {std::uint64_t(1 + w % 2)};
    const platform::WindowSystem system = platform::WindowSystem::withoutWindowServer();
    VirtualLoop loop;
    const auto symbols = bench::TableWindowSpaces::symbols(std::move(spaces));
    const auto store = bench::makeOverviewStore(loop, system, symbols);
    const WorkspaceSpaceAccess spaceAccess(symbols, system);

    std::vector<WindowCatalogDisplayEntry> entries;
    const LiveProcessIdentity process{QStringLiteral("com.example.editor"), 700, QDateTime::fromSecsSinceEpoch(0)};
    for (int w = 0; w < windows; ++w) {
        entries.push_back({LiveWindow({QUuid::createUuid()}, LiveWindowKind::application, process,
                                      QStringLiteral("Editor"), QStringLiteral("Document %1").arg(w),
                                      {double(w % 500), 40, 600, 400}, LiveWindowDesktopMembership::verifiedCurrent(),
                                      {LiveWindowCapabilities::raise}, LiveWindowReadState::current(), std::nullopt,
                                      WindowServerWindowIdentity{700, std::uint32_t(w + 1), process.launchDate},
                                      WindowListingEligibility::eligible(), loop.clock()),
                           std::nullopt});
    }
    const OverviewCatalogSourceUpdate update{OverviewCategory::application, true, std::nullopt, std::nullopt};
    store->applyRefreshSnapshot(update, entries, {}, false);

    double applyNs = 0;
    double buildNs = 0;
    std::int64_t applies = 0;
    for (auto _ : state) {
        const double start = bench::threadCpuNanoseconds();
        std::vector<OverviewApplicationCard> cards;
        cards.reserve(entries.size());
        const auto batch = WorkspaceSpaceReadBatch::make(loop.clock().now());
        std::size_t spacesRead = 0;
        for (const WindowCatalogDisplayEntry& entry : entries) {
            cards.push_back(cardOf(entry.window));
            const WindowServerWindowIdentity& identity = *entry.window.windowServerIdentity;
            const auto read = spaceAccess.readWindowSpaces(identity.cgWindowID, identity.processIdentifier, batch);
            spacesRead += read.value ? read.value->size() : 0;
        }
        benchmark::DoNotOptimize(cards.data());
        benchmark::DoNotOptimize(spacesRead);
        const double built = bench::threadCpuNanoseconds();
        store->applyRefreshSnapshot(update, entries, {}, false);
        const double end = bench::threadCpuNanoseconds();
        buildNs += built - start;
        applyNs += end - built;
        ++applies;
    }
    if (applies == 0)
        return;
    state.counters["cpu_ms_per_apply"] = applyNs / double(applies) / 1e6;
    state.counters["baseline_cpu_ms"] = buildNs / double(applies) / 1e6;
    state.counters["ratio_to_cards_and_space_reads"] = applyNs / buildNs;
}

BENCHMARK(BM_ApplyUnchangedApplicationUpdate)
    ->Arg(bench::quickRun() ? 50 : 500)
    ->Arg(bench::quickRun() ? 100 : 5000)
    ->Unit(benchmark::kMillisecond);

} // namespace
