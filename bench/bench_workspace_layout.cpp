// Tile layout runs on every frame of a divider or panel drag, and saved-layout frames on every
// fit pass, so both must stay in microseconds for a large Scene. Each is reported per call and
// as a ratio to a plain traversal of the same tree measured in this run: the geometry (minimum
// sizes, rounding, rectangles) should cost a small multiple of visiting the nodes, for a
// balanced tree and for a chain of splits alike (a chain is where recomputing each subtree's
// minimum at every split would show).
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

// Each split gives its first child one pane and the rest to its second.
WorkspaceNode chainTree(int leaves, std::vector<QUuid>& panes)
{
    panes.push_back(QUuid::createUuid());
    WorkspaceNode pane = WorkspaceNode::pane(panes.back());
    if (leaves == 1)
        return pane;
    const WorkspaceAxis axis = leaves % 2 == 0 ? WorkspaceAxis::columns : WorkspaceAxis::rows;
    WorkspaceNode rest = chainTree(leaves - 1, panes);
    return WorkspaceNode::split(QUuid::createUuid(), axis, 0.5, std::move(pane), std::move(rest));
}

enum Shape : std::int64_t { balanced16, balanced64, chain64 };

struct Fixture {
    std::vector<QUuid> panes;
    WorkspaceLayout layout;
    WorkspaceLayoutNodeDefinition saved = WorkspaceLayoutNodeDefinition::member(QUuid());
    WorkspaceSizeTable savedMinimums;

    explicit Fixture(Shape shape)
    {
        layout.root = shape == chain64 ? chainTree(64, panes) : balancedTree(shape == balanced16 ? 4 : 6, panes);
        // Small minimums, so that even a chain of 64 fits without the proportional fallback.
        layout.frame = {0, 0, 7680, 4320};
        for (const QUuid& id : panes) {
            layout.minimumWindowSizes[id] = {40, 22};
            savedMinimums[id] = {39.5, 21.5};
        }
        saved = layout.root->definition();
    }
};

const Fixture& fixture(std::int64_t shape)
{
    static const Fixture shapes[] = {Fixture(balanced16), Fixture(balanced64), Fixture(chain64)};
    return shapes[shape];
}

void shapes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("shape");
    for (const std::int64_t shape : {balanced16, balanced64, chain64})
        benchmark->Arg(shape);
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

const int baselineRounds = bench::baselineRounds(20000);

const bench::BaselineCounters counters{"us_per_call", "baseline_us", "ratio_to_traversal", 1e3};

// Shapes: 0 = 16 leaves balanced, 1 = 64 leaves balanced, 2 = a chain of 64 leaves.
void BM_TileLayout(benchmark::State& state)
{
    const Fixture& data = fixture(state.range(0));
    const WorkspaceRect content = data.layout.contentRect();
    std::vector<WorkspaceTile> tiles;
    std::vector<WorkspaceDivider> dividers;
    std::vector<QUuid> visited;
    tiles.reserve(data.panes.size());
    dividers.reserve(data.panes.size());
    visited.reserve(data.panes.size());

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
BENCHMARK(BM_TileLayout)->Apply(shapes);

void BM_SavedLayoutFrames(benchmark::State& state)
{
    const Fixture& data = fixture(state.range(0));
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
BENCHMARK(BM_SavedLayoutFrames)->Apply(shapes);

} // namespace
