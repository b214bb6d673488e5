// Tile layout runs on every frame of a divider or panel drag, and saved-layout frames on every
// fit pass, so both must stay in microseconds for a large Scene. Each is reported per call and
// as a ratio to a plain traversal of the same 16-leaf tree measured in this run: the geometry
// (minimum sizes, rounding, rectangles) should cost a small multiple of visiting the nodes.
#include "model/WorkspaceLayout.h"
#include "model/WorkspaceLayoutNodeGeometry.h"

#include "BaselineRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace sorvan;

// A balanced tree of 16 panes, alternating columns and rows by depth.
WorkspaceNode balancedTree(int depth, std::vector<QUuid>& panes)
{
    if (depth == 0) {
        panes.push_back(QUuid::createUuid());
        return WorkspaceNode::pane(panes.back());
    }
    const WorkspaceAxis axis = depth % 2 == 0 ? WorkspaceAxis::columns : WorkspaceAxis::rows;
    WorkspaceNode first = balancedTree(depth - 1, panes);
    WorkspaceNode second = balancedTree(depth - 1, panes);
    return WorkspaceNode::split(QUuid::createUuid(), axis, 0.5, std::move(first), std::move(second));
}

struct Fixture {
    std::vector<QUuid> panes;
    WorkspaceLayout layout;
    WorkspaceLayoutNodeDefinition saved = WorkspaceLayoutNodeDefinition::member(QUuid());
    WorkspaceSizeTable savedMinimums;

    Fixture()
    {
        layout.root = balancedTree(4, panes);
        layout.frame = {0, 0, 3840, 2160};
        for (const QUuid& id : panes) {
            layout.minimumWindowSizes[id] = {400, 220};
            savedMinimums[id] = {399.5, 219.5};
        }
        saved = layout.root->definition();
    }
};

const Fixture& fixture()
{
    static const Fixture shared;
    return shared;
}

void countPanes(const WorkspaceNode& node, std::vector<QUuid>& out)
{
    if (const auto* pane = node.asPane()) {
        out.push_back(pane->id);
        return;
    }
    countPanes(node.asSplit()->first(), out);
    countPanes(node.asSplit()->second(), out);
}

constexpr int baselineRounds = 200000;

const bench::BaselineCounters counters{"us_per_call", "baseline_us", "ratio_to_traversal", 1e3};

void BM_TileLayout16(benchmark::State& state)
{
    const Fixture& data = fixture();
    const WorkspaceRect content = data.layout.contentRect();
    std::vector<WorkspaceTile> tiles;
    std::vector<WorkspaceDivider> dividers;
    std::vector<QUuid> visited;
    tiles.reserve(16);
    dividers.reserve(15);
    visited.reserve(16);

    // Baseline: visiting every node once and collecting the panes, as the layout must.
    const double baselineNs = bench::nanosecondsPerCall(baselineRounds, [&] {
        visited.clear();
        countPanes(*data.layout.root, visited);
        benchmark::DoNotOptimize(visited.data());
    });
    bench::reportAgainstBaseline(state, baselineNs, counters, [&] {
        tiles.clear();
        dividers.clear();
        data.layout.tileLayout(*data.layout.root, content, tiles, dividers);
        benchmark::DoNotOptimize(tiles.data());
        benchmark::DoNotOptimize(dividers.data());
    });
}
BENCHMARK(BM_TileLayout16);

void BM_SavedLayoutFrames16(benchmark::State& state)
{
    const Fixture& data = fixture();
    const WorkspaceRect area{0, 25, 3840, 2135};

    // Baseline: the saved tree's own traversal, listing its leaves.
    const double baselineNs = bench::nanosecondsPerCall(baselineRounds, [&] {
        std::vector<QUuid> leaves = data.saved.leafIDs();
        benchmark::DoNotOptimize(leaves.data());
    });
    bench::reportAgainstBaseline(state, baselineNs, counters, [&] {
        std::vector<WorkspaceTile> result = frames(data.saved, area, data.savedMinimums);
        benchmark::DoNotOptimize(result.data());
    });
}
BENCHMARK(BM_SavedLayoutFrames16);

} // namespace
