// The overview's refresh runs the catalog refresh and, beside it, the file manager's window
// read, the window server's on-screen read, the desktop topology and the Scenes, and turns
// every catalog report into cards (each with the Spaces of every catalogued window read
// again). On the simulated desktop with 20 applications of 25 windows each (500 application
// windows) and 5 file-manager windows, the CPU time of one full, visible overview refresh is
// reported as a ratio to the catalog refresh alone over the same desktop, in the same run:
// what the overview adds should keep it within twice the catalog refresh (ratio at most 2).
// It is also reported as a ratio to the simulated reads of the same desktop made directly, one
// after another (the reads of a catalog refresh): the overview's own work and the reads it
// adds should keep it within three times them (ratio at most 3).
//   BM_OverviewRefresh/N: N windows per application.
#include "BaselineRatio.h"
#include "CatalogRefreshScene.h"
#include "OverviewBenchStore.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace sorvan;

// The store over the scene's catalog, its refresh and its reads; the services no refresh
// calls do nothing.
std::shared_ptr<OverviewStore> overviewOver(bench::CatalogRefreshScene& scene)
{
    const MainExecutor mainActor(scene.loop().executor());
    const auto finderStore = std::make_shared<WindowConsoleStore>(
        mainActor, scene.loop().clock(),
        WindowConsoleStoreDependencies{.enumerator = scene.enumerator(),
                                       .inventoryProvider = scene.inventory(),
                                       .finderProcessResolver = scene.resolver(),
                                       .previewCapturer = nullptr,
                                       .screenCapturePermissionAuthorizer = nullptr,
                                       .windowOpener = nullptr,
                                       .windowCloser = nullptr,
                                       .windowMinimizer = nullptr,
                                       .windowMaximizer = nullptr});
    return OverviewStore::create(OverviewStoreServices{
        .mainActor = mainActor,
        .clock = scene.clock(),
        .spaceAccess = scene.spaceAccess(),
        .finderStore = finderStore,
        .previewScheduler = std::make_shared<bench::NoPreviews>(),
        .catalog = scene.catalog(),
        .catalogRefresher = scene.coordinator(),
        .workspaceSource = OverviewWorkspaceDocumentSource::document(WorkspaceCatalogDocument::empty()),
        .workspaceDirectoryURL = QUrl::fromLocalFile(QStringLiteral("/tmp/")),
        .applicationActivator = std::make_shared<bench::NoActivation>(),
        .applicationCloser = nullptr,
        .windowLayoutController = nullptr,
        .workspaceCoordinator = nullptr,
        .workspaceSnapshotRefresher = nullptr,
        .accessibilityAuthorizer = std::make_shared<bench::Trusted>(),
        .screenCapturePermissionAuthorizer = std::make_shared<bench::CaptureAllowed>(),
        .visibilityInventory = scene.inventory(),
        .windowNotifications = nullptr,
        .alertPresenter = std::make_shared<bench::NoAlerts>(),
    });
}

void BM_OverviewRefresh(benchmark::State& state)
{
    // Every read logs a line; the benchmark measures the reads, not the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int windowsPerApplication = int(state.range(0));
    bench::CatalogRefreshScene scene(windowsPerApplication);
    const auto store = overviewOver(scene);
    // The first refresh issues the tokens and fills the catalog and the cards; every later one
    // finds it all.
    scene.loop().runTask(store->refresh(true, std::nullopt));
    if (store->allApplicationCards.value().size() != std::size_t(bench::applicationCount * windowsPerApplication))
        throw std::logic_error("the refresh did not make a card of every application window");
    if (!store->loadingCategories.value().empty())
        throw std::logic_error("the refresh did not finish loading");

    // The overview's refresh, the catalog's, and the reads alone, taking turns at going first
    // so that load affects all alike.
    double ns[3] = {0, 0, 0};
    const auto run = [&](int which) {
        if (which == 0)
            scene.loop().runTask(store->refresh(true, std::nullopt));
        else if (which == 1)
            scene.refresh();
        else
            scene.readDirectly();
    };
    int first = 0;
    for (auto _ : state) {
        first = (first + 1) % 3;
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (first + turn) % 3;
            const double start = bench::threadCpuNanoseconds();
            run(which);
            ns[which] += bench::threadCpuNanoseconds() - start;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["overview_cpu_ms"] = ns[0] / iterations / 1e6;
    state.counters["catalog_cpu_ms"] = ns[1] / iterations / 1e6;
    state.counters["reads_cpu_ms"] = ns[2] / iterations / 1e6;
    state.counters["ratio_to_catalog"] = ns[0] / ns[1];
    state.counters["ratio_to_reads"] = ns[0] / ns[2];
}
BENCHMARK(BM_OverviewRefresh)->Arg(bench::quickRun() ? 2 : 25)->Unit(benchmark::kMillisecond);

} // namespace
