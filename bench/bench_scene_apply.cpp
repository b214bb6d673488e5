// Applying a Scene is the main road of the program: preparation, re-validation before every
// step, placement, raising, verification and the finish. A Scene of 4 members is applied on
// the simulated desktop, every window on the Scene's desktop but out of its tile, with every
// answer at once. Reported:
// - the virtual time one apply takes, as a ratio to the sum of the minimum waits window
//   control must make for it (one 25 ms settle pause after each placement; the raise, the
//   preparation and the re-validations wait for nothing when every answer comes at once): the
//   apply adds no wait of its own (ratio at most 1.1);
// - the CPU time of one apply (target under 5 ms in an optimised build);
// - the CPU time of one apply showing its progress panes (on the offscreen platform), as a
//   ratio to the same apply with a presentation that shows nothing, measured in the same run
//   (target at most 1.5).
#include "editor/views/WorkspaceApplyOverlay.h"
#include "editor/views/WorkspaceWindowChooserAdapter.h"
#include "platform/ScreenMapping.h"
#include "scenes/reopen/WorkspaceReopenPayloads.h"

#include <QLoggingCategory>

#include "BaselineRatio.h"
#include "OffscreenApplication.h"
#include "SimCoordinatorBench.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace sorvan;

constexpr int memberCount = 4;
// What window control waits at least for one window that takes each write at once.
constexpr double settlePauseSeconds = 0.025;

// The desktop, the services the program would build and a saved Scene of 4 columns on
// display 1, desktop 1, with one application window per member.
class ApplyScene : public bench::SimCoordinatorBench {
public:
    ApplyScene()
    {
        const WorkspaceApplyOverlayServices overlay{mainActor_, clock_, sim_.system().workspace,
                                                    std::make_shared<platform::IdentityScreenMapping>(), nullptr, nullptr, {}};
        coordinator_ = makeCoordinator(
            [this, overlay]() -> std::shared_ptr<WorkspaceApplyPresenting> {
                if (showsPanes_)
                    return std::make_shared<WorkspaceApplyOverlay>(overlay);
                return std::make_shared<bench::NoApplyPresentation>();
            },
            std::make_shared<WorkspaceWindowChooserAdapter>(nullptr));

        std::optional<WorkspaceLayoutNodeDefinition> root;
        for (int i = 0; i < memberCount; ++i) {
            const QString bundle = QStringLiteral("com.example.app%1").arg(i);
            const sim::SimProcess app = sim_.launchApp(bundle);
            windows_.push_back(sim_.openWindow(app, awayFromTile(i)).number);
            definition_.members.push_back(WorkspaceMemberDefinition{
                QUuid::createUuid(), bundle,
                ReopenDescriptor{QStringLiteral("application-launch"), 1, bundle,
                                 WorkspaceApplicationLaunchPayload{bundle}.encoded(),
                                 QStringLiteral("launch-application-only")},
                QUuid::createUuid(), std::nullopt});
        }
        for (int i = memberCount; i-- > 0;) {
            const auto leaf = WorkspaceLayoutNodeDefinition::member(definition_.members[std::size_t(i)].layoutLeafID);
            root = root ? WorkspaceLayoutNodeDefinition::split(QUuid::createUuid(), WorkspaceAxis::columns,
                                                               1.0 / double(memberCount - i), leaf, *root)
                        : leaf;
        }
        definition_.workspaceID = QUuid::createUuid();
        definition_.name = QStringLiteral("Bench");
        definition_.layout.root = root;
        const WorkspaceRect visible = sim_.desktop().snapshot().displays.front().visibleFrame;
        definition_.placement.containerSize = visible.size;
        definition_.placement.capturedVisibleFrame = visible;
        definition_.location = WorkspaceLocationBinding::bound(locationOfFirstWindow());
        definition_.createdAt = clock_->now();
        definition_.updatedAt = definition_.createdAt;
        const WorkspaceRepositoryRequest request{definition_.workspaceID, std::nullopt, QUuid::createUuid(),
                                                 WorkspaceRepositoryRequest::Change::create(definition_)};
        loop_.runTask(repository_->apply(request));
    }

    // Every window back out of its tile, on the Scene's desktop.
    void scatter()
    {
        for (int i = 0; i < memberCount; ++i) {
            sim_.desktop().updateWindow(windows_[std::size_t(i)], [&](sim::SimWindow& w) { w.bounds = awayFromTile(i); });
        }
    }

    // Whether later applies show their progress panes.
    void showPanes(bool shows) { showsPanes_ = shows; }

    // Applies the Scene; returns the virtual seconds it took.
    double apply()
    {
        const double start = loop_.clock().uptime();
        const std::vector<QString> failures =
            loop_.runTask(coordinator_->apply(definition_.workspaceID, std::nullopt, nullptr, [](const QString&) {}));
        if (!failures.empty()) {
            throw std::logic_error("the apply failed: " + failures.front().toStdString());
        }
        return loop_.clock().uptime() - start;
    }

private:
    static WorkspaceRect awayFromTile(int i) { return {100.0 + 40 * i, 120.0 + 40 * i, 300, 200}; }

    WorkspaceLocationEvidence locationOfFirstWindow()
    {
        const sim::SimWindow window = *sim_.desktop().window(windows_.front());
        const platform::AccessibilityElement element = sim_.desktop().windowElement(window.number);
        const sim::SimProcess owner = *sim_.desktop().process(window.ownerPID);
        const WorkspaceApplication application{owner.bundleIdentifier, owner.name};
        const WorkspaceWindowID id = loop_.runTask(windowControl_->isolated(
            [&](WorkspaceWindowAccess& access) { return access.windowID(element, application, owner.pid); }));
        return loop_.runTask(coordinator_->locationChecking().checkWindow(id));
    }

    std::shared_ptr<WorkspaceCoordinator> coordinator_;
    WorkspaceDefinition definition_;
    std::vector<std::uint32_t> windows_;
    bool showsPanes_ = true;
};

void BM_ApplyFourMembersOffTarget(benchmark::State& state)
{
    bench::ensureOffscreenApplication();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    ApplyScene scene;
    // The first apply learns the hints and the frames and commits them; later ones find them.
    scene.apply();

    // One scattered apply, its CPU time added to `cpuNs`; returns its virtual seconds.
    const auto timedApply = [&scene](double& cpuNs) {
        scene.scatter();
        const double start = bench::threadCpuNanoseconds();
        const double seconds = scene.apply();
        cpuNs += bench::threadCpuNanoseconds() - start;
        return seconds;
    };

    const int baselineRounds = bench::baselineRounds(40);
    double baselineCpuNs = 0;
    scene.showPanes(false);
    for (int round = 0; round < baselineRounds; ++round)
        timedApply(baselineCpuNs);
    baselineCpuNs /= double(baselineRounds);
    scene.showPanes(true);

    const double minimumWaits = memberCount * settlePauseSeconds;
    double virtualSeconds = 0;
    double cpuNs = 0;
    for (auto _ : state)
        virtualSeconds += timedApply(cpuNs);
    const double iterations = double(state.iterations());
    state.counters["virtual_ms"] = virtualSeconds / iterations * 1e3;
    state.counters["minimum_waits_ms"] = minimumWaits * 1e3;
    state.counters["ratio_to_waits"] = virtualSeconds / iterations / minimumWaits;
    state.counters["cpu_ms_per_apply"] = cpuNs / iterations / 1e6;
    state.counters["no_panes_cpu_ms"] = baselineCpuNs / 1e6;
    state.counters["ratio_to_no_panes"] = cpuNs / iterations / baselineCpuNs;
}
BENCHMARK(BM_ApplyFourMembersOffTarget)->Unit(benchmark::kMillisecond);

} // namespace
