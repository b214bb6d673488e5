// Every refresh of the overview hands each source's read to the window catalog, which
// finds each window again by its native identities, re-indexes it and reconciles the
// source's identities. For a catalog that already holds every window (the common refresh),
// its cost is reported in CPU time as a ratio to building the same window records alone,
// which every source does before the catalog sees them: the catalog's share should stay a
// small multiple of that (at most 3). Several sizes show the cost per window, which must not
// grow with the size but for the caches: the refresh grows linearly with the windows.
//   BM_IngestOneRead: one read of one application's windows, straight into the tables.
//   BM_ApplyRefresh: the reads of 20 applications applied through the catalog actor.
#include "catalog/WindowCatalog.h"
#include "catalog/WindowCatalogTables.h"
#include "foundation/VirtualClock.h"
#include "foundation/VirtualLoop.h"

#include <QTimeZone>

#include "BaselineRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace sorvan;

constexpr int applicationCount = 20;

// CPU time of the calling thread, which runs the catalog's loop as well.
const QDateTime launched(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc());

LiveProcessIdentity application(int index)
{
    return {QStringLiteral("com.example.app%1").arg(index), 500 + index, launched.addSecs(index)};
}

// One application's windows as its source reports them after a full accessibility read.
WindowEnumerationSnapshot read(const LiveProcessIdentity& process, int windows, const Clock& clock)
{
    WindowEnumerationSnapshot snapshot;
    snapshot.observations.reserve(std::size_t(windows));
    for (int w = 0; w < windows; ++w) {
        const AccessibilityWindowIdentity accessibility{process, {w + 1}};
        LiveWindow window({QUuid()}, LiveWindowKind::application, process, process.applicationBundleIdentifier,
                          QStringLiteral("Document %1").arg(w), {double(w), 40, 800, 600},
                          LiveWindowDesktopMembership::verifiedCurrent(),
                          {LiveWindowCapabilities::raise, LiveWindowCapabilities::close, LiveWindowCapabilities::move,
                           LiveWindowCapabilities::resize},
                          LiveWindowReadState::current(), accessibility,
                          WindowServerWindowIdentity{process.processIdentifier, std::uint32_t(1000 + w), process.launchDate},
                          WindowListingEligibility::eligible(), clock);
        window.minimizedState = WindowBooleanState::value(false);
        window.hiddenState = WindowBooleanState::value(false);
        window.onScreenState = WindowBooleanState::value(true);
        snapshot.observations.push_back({LiveWindowSourceIdentity::accessibility(accessibility), std::move(window)});
    }
    snapshot.coverage = {WindowEnumerationCompleteness::verified, {process}, {}, QStringLiteral("verified")};
    snapshot.batchID = QUuid::createUuid();
    snapshot.observedAt = clock.now();
    return snapshot;
}

// The time of the reads' building and of the catalog's work, summed over the iterations.
struct Split {
    double buildNs = 0;
    double catalogNs = 0;
};

void report(benchmark::State& state, const Split& split, int windows)
{
    const double iterations = double(state.iterations());
    state.counters["catalog_cpu_us"] = split.catalogNs / iterations / 1e3;
    state.counters["baseline_cpu_us"] = split.buildNs / iterations / 1e3;
    state.counters["ratio_to_building"] = split.catalogNs / split.buildNs;
    state.counters["cpu_ns_per_window"] = split.catalogNs / iterations / windows;
}

void BM_IngestOneRead(benchmark::State& state)
{
    const int windows = int(state.range(0));
    VirtualClock clock;
    const LiveProcessIdentity process = application(0);
    const WindowCatalogSourceID source = WindowCatalogSourceID::application(process);
    WindowCatalogTables tables;
    tables.ingest(read(process, windows, clock), source);
    Split split;
    for (auto _ : state) {
        const double start = bench::threadCpuNanoseconds();
        WindowEnumerationSnapshot snapshot = read(process, windows, clock);
        const double built = bench::threadCpuNanoseconds();
        tables.ingest(std::move(snapshot), source);
        const double end = bench::threadCpuNanoseconds();
        split.buildNs += built - start;
        split.catalogNs += end - built;
    }
    benchmark::DoNotOptimize(tables.windowsByID().size());
    report(state, split, windows);
}
BENCHMARK(BM_IngestOneRead)->Arg(bench::quickRun() ? 50 : 500)->Arg(bench::quickRun() ? 100 : 5000);

void BM_ApplyRefresh(benchmark::State& state)
{
    const int windows = int(state.range(0));
    const int perApplication = windows / applicationCount;
    VirtualLoop loop;
    const auto clock = std::make_shared<VirtualClock>();
    const auto catalog = std::make_shared<WindowCatalog>(loop.executor(), clock);
    const std::uint64_t generation = loop.runTask(catalog->advanceGeneration());
    std::vector<LiveProcessIdentity> processes;
    for (int a = 0; a < applicationCount; ++a) {
        processes.push_back(application(a));
        loop.runTask(catalog->apply(LiveWindowSourceResult::enumeration(read(processes.back(), perApplication, *clock)),
                                    WindowCatalogSourceID::application(processes.back()), generation));
    }
    Split split;
    for (auto _ : state) {
        for (const LiveProcessIdentity& process : processes) {
            const double start = bench::threadCpuNanoseconds();
            LiveWindowSourceResult result = LiveWindowSourceResult::enumeration(read(process, perApplication, *clock));
            const double built = bench::threadCpuNanoseconds();
            loop.runTask(catalog->apply(std::move(result), WindowCatalogSourceID::application(process), generation));
            const double end = bench::threadCpuNanoseconds();
            split.buildNs += built - start;
            split.catalogNs += end - built;
        }
    }
    report(state, split, windows);
}
BENCHMARK(BM_ApplyRefresh)
    ->Arg(bench::quickRun() ? 100 : 500)
    ->Arg(bench::quickRun() ? 200 : 1000)
    ->Arg(bench::quickRun() ? 400 : 2000)
    ->Arg(bench::quickRun() ? 800 : 5000)
    ->Unit(benchmark::kMillisecond);

} // namespace
