// The Scene editor's application list is rebuilt whenever an editor opens a Scene and on every
// refresh: the installed applications are scanned and every running one has its windows read,
// each window's Spaces too. With 300 applications installed and 30 of them running with 6
// windows each, reported: the CPU time of one rebuild as a ratio to the 30 window reads alone,
// measured in the same run (target at most 1.5): the scan, the rows and the Space reads add
// at most half again what window control itself costs.
#include "editor/WorkspaceEditorModel.h"

#include <QLoggingCategory>

#include "BaselineRatio.h"
#include "SimCoordinatorBench.h"
#include "foundation/SorvanIdentity.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace sorvan;

// Chooses no window: the list never asks.
class NoChooser final : public WorkspaceWindowChoosing {
public:
    Task<std::optional<WorkspaceWindowID>> chooseWindow(WorkspaceApplication, std::vector<WorkspaceWindow>,
                                                        QPointer<QObject>, WorkspaceWindowTexts,
                                                        WorkspaceWindowTexts) override
    {
        co_return std::nullopt;
    }
};

// The desktop with its installed and running applications, a coordinator as the program
// builds it, and an editor model over it.
class EditorApplications : public bench::SimCoordinatorBench {
public:
    EditorApplications(int installed, int running, int windowsEach)
    {
        coordinator_ = makeCoordinator(
            [] { return std::shared_ptr<WorkspaceApplyPresenting>(std::make_shared<bench::NoApplyPresentation>()); },
            std::make_shared<NoChooser>());
        for (int i = 0; i < installed; ++i) {
            sim::SimInstalledApplication app;
            app.bundleIdentifier = QStringLiteral("com.example.app%1").arg(i);
            app.path = QStringLiteral("/Applications/App %1.app").arg(i);
            app.displayName = QStringLiteral("App %1.app").arg(i);
            app.processName = QStringLiteral("App %1").arg(i);
            sim_.desktop().installApplication(app);
            if (i >= running) {
                continue;
            }
            const sim::SimProcess process = sim_.desktop().launchProcess(
                sim::SimProcess{0, app.bundleIdentifier, app.processName, QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC)});
            runningApplications_.push_back(WorkspaceApplication{app.bundleIdentifier, app.processName});
            for (int w = 0; w < windowsEach; ++w) {
                sim_.openWindow(process, {{100.0 + 10 * w, 100.0 + 10 * w}, {500, 300}});
            }
        }
        model_ = WorkspaceEditorModel::create(
            coordinator_, std::nullopt, {},
            WorkspaceEditorApplicationScan{loop_.executor(),
                                           ApplicationFolderScanServices{sim_.system().folders, sim_.system().bundles,
                                                                         sim_.system().workspace,
                                                                         QUrl::fromLocalFile(QStringLiteral("/Users/bench")),
                                                                         sorvanBundleIdentifier}});
    }

    // The baseline: every running application's windows read once, as the list reads them.
    void readWindows()
    {
        for (const WorkspaceApplication& application : runningApplications_) {
            loop_.runTask(windowAccess_->configurationWindows(application, std::nullopt, false));
        }
    }

    void reload()
    {
        loop_.runTask(model_->reloadApplications());
        if (model_->fields.applicationWindows.value().size() != runningApplications_.size()) {
            throw std::logic_error("the list did not read every running application");
        }
    }

private:
    std::shared_ptr<WorkspaceCoordinator> coordinator_;
    std::shared_ptr<WorkspaceEditorModel> model_;
    std::vector<WorkspaceApplication> runningApplications_;
};

void BM_ReloadEditorApplications(benchmark::State& state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    const bool quick = bench::quickRun();
    EditorApplications scene(quick ? 30 : 300, quick ? 3 : 30, 6);
    // Both read the same windows warm: window control has issued every token once.
    scene.reload();

    const int rounds = bench::baselineRounds(20);
    double baselineCpuNs = 0;
    for (int round = 0; round < rounds; ++round) {
        const double start = bench::threadCpuNanoseconds();
        scene.readWindows();
        baselineCpuNs += bench::threadCpuNanoseconds() - start;
    }
    baselineCpuNs /= double(rounds);

    double cpuNs = 0;
    for (auto _ : state) {
        const double start = bench::threadCpuNanoseconds();
        scene.reload();
        cpuNs += bench::threadCpuNanoseconds() - start;
    }
    const double iterations = double(state.iterations());
    state.counters["cpu_ms_per_reload"] = cpuNs / iterations / 1e6;
    state.counters["window_reads_cpu_ms"] = baselineCpuNs / 1e6;
    state.counters["ratio_to_window_reads"] = cpuNs / iterations / baselineCpuNs;
}
BENCHMARK(BM_ReloadEditorApplications)->Unit(benchmark::kMillisecond);

} // namespace
