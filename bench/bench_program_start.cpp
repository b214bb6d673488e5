// Sorvan started as `main` starts it (the Qt thread as the main actor, one thread for the
// actors, the system clock), offscreen, on a desktop of N application windows, with a click on
// its status item right after the start. Reported in CPU time of the whole process:
//   start: from making the program until the desktop viewer and the drawer have painted and
//     the drawer has a card for every window, as a ratio to the same start with 4 windows
//     (target at 300 windows: at most 5);
//   idle: the CPU time per second of the seconds after that, while nothing happens, as a ratio
//     to the 4-window program's (target at 300 windows: at most 2). An idle program runs only
//     the timers it asks for.
// Each case starts both programs in turns, so that load affects both alike.
//   BM_ProgramStart/N: N windows, over 10 applications (N of them when fewer).
//   BM_ProgramIdleWithSession/M: the program started with "--workspace-demo" and M windows in
//     its Scene (0, 1 and 8; the desktop holds 4 windows, or M when more), idle, as a ratio to
//     the same program without the session (target: at most 2), and what the session adds to
//     the program as a ratio to a bare 80 ms Qt timer in an otherwise idle loop, measured in
//     the same run (target: at most 2). An idle session only ticks and now and then looks
//     whether its windows still exist; it paints nothing.
//   BM_AnotherProgramsChangeShown/N: another program's change of a catalog of N Scenes, from
//     the file's replacement to the drawer's painted cards (see there).
//   BM_StartRebindingScenes/N: a start whose N Scenes' desktop was deleted (see there).
#include "BaselineRatio.h"
#include "SceneCatalogFixture.h"
#include "SessionBenchScene.h"

#include "app/drawer/MenuBarDrawerPanel.h"
#include "app/drawer/MenuBarDrawerPanelController.h"
#include "app/program/SorvanProgram.h"
#include "app/root/AppDelegate.h"
#include "app/root/AppServices.h"
#include "app/root/WorkspaceSessionRegistryAdapter.h"
#include "app/status/StatusItemController.h"
#include "foundation/QtExecutionContext.h"
#include "foundation/SystemClock.h"
#include "localisation/Localization.h"
#include "overview/OverviewStore.h"
#include "overview/views/WindowConsoleView.h"
#include "platform/PreferredLanguages.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSessionControllerRegistry.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <asio/thread_pool.hpp>

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace sorvan;
using namespace std::chrono_literals;

double processCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

QApplication& application()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SORVAN_RESOURCES_DIR"))
        qputenv("SORVAN_RESOURCES_DIR", SORVAN_SOURCE_RESOURCES);
    static int argc = 1;
    static char name[] = "bench_program_start";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the program's objects leave Qt state behind (input devices among it)
    // that crashes when a static application object is torn down after main returns.
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// Two displays as the default setup has them; the windows over the applications on the
// primary display's current Space, each a little off the one before.
sim::SimDesktopSetup desktopWith(int windows)
{
    sim::SimDesktopSetup desktop;
    sim::SimDisplay primary;
    primary.id = 1;
    primary.uuid = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");
    primary.name = QStringLiteral("Built-in Display");
    primary.frame = {0, 0, 1512, 982};
    primary.visibleFrame = {0, 33, 1512, 875};
    primary.spaces = {{1, QStringLiteral("6F1D2C3B-4A59-4E68-8D7C-1B2A3C4D5E6F"), sim::SimSpaceType::user}};
    primary.currentSpace = 1;
    sim::SimDisplay secondary = primary;
    secondary.id = 2;
    secondary.uuid = QStringLiteral("A6F1C2D3-4B5E-4F60-8172-93A4B5C6D7E8");
    secondary.name = QStringLiteral("External Display");
    secondary.frame = {1512, -200, 2560, 1440};
    secondary.visibleFrame = {1512, -167, 2560, 1407};
    secondary.backingScaleFactor = 1;
    secondary.spaces = {{7, QStringLiteral("D2F6B3C8-1E5A-4F9B-A7D4-03E2C8F5B6A9"), sim::SimSpaceType::user}};
    secondary.currentSpace = 7;
    desktop.displays = {primary, secondary};
    const int applications = std::min(windows, 10);
    for (int a = 0; a < applications; ++a) {
        desktop.processes.push_back(sim::SimProcess{1201 + a, QStringLiteral("com.example.app%1").arg(a),
                                                    QStringLiteral("App %1").arg(a),
                                                    QDateTime::fromSecsSinceEpoch(1'797'000'000, Qt::UTC)});
    }
    desktop.frontmostPID = 1201;
    for (int w = 0; w < windows; ++w) {
        sim::SimWindow window;
        window.number = std::uint32_t(301 + w);
        window.ownerPID = 1201 + w % applications;
        window.bounds = {double(40 + (w % 40) * 8), double(60 + (w % 25) * 6), 640, 480};
        window.spaces = {1};
        window.title = QStringLiteral("Document %1").arg(w);
        window.accessibilityElementID = std::uint64_t(1 + w / applications);
        desktop.windows.push_back(window);
    }
    return desktop;
}

// Counts the paints of a widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop, waiting for events, until `done` holds (looked at every 20 ms) or the
// limit passes. processEvents with a time limit never waits: looping on it would spin and bill
// the spin to the program measured.
bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    bool finished = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        finished = done();
        if (finished || std::chrono::steady_clock::now() > deadline)
            loop.quit();
    });
    check.start();
    loop.exec();
    return finished;
}

struct Measured {
    double startNs = 0;
    double idleNsPerSecond = 0;
};

// The demonstration Scene of a program started with "--workspace-demo"; null without one.
std::shared_ptr<WorkspaceSessionController> demoSession(SorvanProgram& program)
{
    const auto* sessions = dynamic_cast<const WorkspaceSessionRegistryAdapter*>(
        program.delegate()->services()->workspaceSessionControllers().get());
    if (!sessions)
        return nullptr;
    const auto& open = sessions->registry()->sessions();
    const auto found = open.find(WorkspaceSessionRegistering::demoWorkspaceID());
    return found == open.end() ? nullptr : found->second;
}

// The windows of the desktop's first `count` applications (one each: desktopWith gives every
// application one window while there are at most ten), read through the Scene's window control.
Task<std::vector<WorkspaceWindow>> applicationWindows(std::shared_ptr<WorkspaceSessionController> session, int count)
{
    std::vector<WorkspaceWindow> windows;
    for (int a = 0; a < count; ++a) {
        const WorkspaceApplication application{QStringLiteral("com.example.app%1").arg(a),
                                               QStringLiteral("App %1").arg(a)};
        auto read = [application](WorkspaceWindowAccess& access) {
            return access.eligibleWindows(application, std::nullopt);
        };
        for (WorkspaceWindow& window : co_await session->windowAccess()->isolated(std::move(read)))
            windows.push_back(std::move(window));
    }
    co_return windows;
}

// The CPU time per second of an event loop that runs nothing but a repeating 80 ms Qt timer:
// the least an idle tick of that rate can cost.
double bareTimerNsPerSecond(std::chrono::milliseconds idleTime)
{
    application();
    QTimer tick;
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(80ms);
    const double idleStarted = processCpuNanoseconds();
    const auto wallStarted = std::chrono::steady_clock::now();
    QEventLoop idleLoop;
    QTimer::singleShot(idleTime, &idleLoop, &QEventLoop::quit);
    idleLoop.exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStarted).count();
    benchmark::DoNotOptimize(ticks);
    return (processCpuNanoseconds() - idleStarted) / seconds;
}

// A program as `main` makes it, on a home of its own, its status item clicked right after the
// start so that the drawer opens; `ready` runs the events until the viewer and the drawer have
// painted and the drawer has a card for every window.
class StartedProgram {
public:
    // `prepareHome` writes what the home holds before the start.
    StartedProgram(int windows, bool session, const std::function<void(const QString& home)>& prepareHome = {})
        : windows_(windows)
    {
        application();
        localization_ = std::make_shared<Localization>();
        Localization::installShared(localization_);
        if (prepareHome)
            prepareHome(home_.path());
        ProgramSetup setup;
        setup.desktop = desktopWith(windows);
        setup.homePath = home_.path();
        startedNs_ = processCpuNanoseconds();
        startedAt_ = std::chrono::steady_clock::now();
        program_ = std::make_unique<SorvanProgram>(
            setup,
            ProgramRuntime{
                .mainExecutor = MainExecutor(mainContext_.get_executor()),
                .actorsExecutor = actors_.get_executor(),
                .clock = std::make_shared<SystemClock>(),
                .block = [](std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); },
                .localization = localization_,
                .preferredLanguages =
                    std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{QStringLiteral("en")}),
                .quit = [] {},
                .catalogStorage = {},
            },
            session ? QStringList{QStringLiteral("sorvan"), QStringLiteral("--workspace-demo")}
                    : QStringList{QStringLiteral("sorvan")});
        program_->start();
        sim::SimDesktopViewer& viewer = *program_->viewer();
        viewer.installEventFilter(&viewerPaints_);
        // The status item's click, where the viewer's menu bar shows it.
        const std::optional<WorkspaceRect> item = viewer.statusItemFrame();
        if (!item)
            throw std::logic_error("the viewer shows no status item");
        const QPointF at = viewer.mapFromGlobal(
            viewer.toQt({item->origin.x + item->size.width / 2, item->origin.y + item->size.height / 2}));
        QMouseEvent press(QEvent::MouseButtonPress, at, viewer.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&viewer, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewer.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&viewer, &release);
        drawer().installEventFilter(&drawerPaints_);
    }

    ~StartedProgram()
    {
        program_->viewer()->removeEventFilter(&viewerPaints_);
        drawer().removeEventFilter(&drawerPaints_);
        program_.reset();
        actors_.join();
        QApplication::processEvents();
    }

    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Runs the events until the viewer and the drawer have painted once the drawer has loaded.
    void ready()
    {
        const std::shared_ptr<OverviewStore>& store = this->store();
        sim::SimDesktopViewer& viewer = *program_->viewer();
        // Painted once the refresh has finished: a paint of each after that.
        int viewerPaintsLoaded = -1;
        int drawerPaintsLoaded = -1;
        const bool painted = runEventsUntil(
            [&] {
                const bool loaded = store->loadingCategories.value().empty()
                    && store->allApplicationCards.value().size() == std::size_t(windows_);
                if (loaded && viewerPaintsLoaded < 0) {
                    viewerPaintsLoaded = viewerPaints_.paints;
                    drawerPaintsLoaded = drawerPaints_.paints;
                    viewer.update();
                    drawer().update();
                }
                return loaded && viewerPaints_.paints > viewerPaintsLoaded && drawerPaints_.paints > drawerPaintsLoaded;
            },
            600s);
        if (!painted)
            throw std::runtime_error("the program did not load its drawer in time");
    }

    // The process's CPU time, and the wall clock, when the program was made.
    double startedNs() const { return startedNs_; }
    std::chrono::steady_clock::time_point startedAt() const { return startedAt_; }
    SorvanProgram& program() { return *program_; }
    QtExecutionContext& mainContext() { return mainContext_; }
    MenuBarDrawerPanel& drawer()
    {
        return program_->delegate()->statusItemController()->drawerPanelController().panel();
    }
    const std::shared_ptr<OverviewStore>& store() { return program_->delegate()->services()->overviewStore(); }
    // The drawer's paints since the status item's click.
    int drawerPaints() const { return drawerPaints_.paints; }

private:
    int windows_;
    double startedNs_ = 0;
    std::chrono::steady_clock::time_point startedAt_;
    QTemporaryDir home_;
    QtExecutionContext mainContext_;
    asio::thread_pool actors_{1};
    std::shared_ptr<Localization> localization_;
    std::unique_ptr<SorvanProgram> program_;
    PaintCounter viewerPaints_;
    PaintCounter drawerPaints_;
};

// One program: started, clicked, waited for until painted and loaded (with `members` windows
// in the demonstration Scene, opened when `session`), given a second to settle when `settle`,
// then watched idle.
Measured runProgram(int windows, std::chrono::milliseconds idleTime, int members = 0, bool settle = false,
                    bool session = false)
{
    session = session || members > 0;
    Measured measured;
    StartedProgram program(windows, session);
    program.ready();
    measured.startNs = processCpuNanoseconds() - program.startedNs();
    if (session && !demoSession(program.program()))
        throw std::logic_error("the program opened no Scene");
    if (members > 0) {
        const std::shared_ptr<WorkspaceSessionController> session = demoSession(program.program());
        const auto listed = spawn(program.mainContext().get_executor(), applicationWindows(session, members));
        if (!runEventsUntil([&] { return listed.isFinished(); }, 60s) || listed.result().size() != std::size_t(members))
            throw std::runtime_error("the Scene's windows could not be listed");
        // A pane for each, small enough for eight to fit the Scene on the primary display.
        std::vector<QUuid> panes;
        for (int member = 0; member < members; ++member)
            panes.push_back(QUuid::createUuid());
        session->layout() = bench::columnsOfTwo(session->layout().frame, panes, {240, 160});
        session->appliedLayout() = session->layout();
        // One at a time, as a person adds them: each attach lays the Scene out anew.
        for (const WorkspaceWindow& window : listed.result()) {
            const std::size_t before = session->members().size();
            session->attachWindow(window.id, std::nullopt, window, panes[before]);
            if (!runEventsUntil([&] { return session->members().size() == before + 1 && !session->operation().busy(); }, 60s))
                throw std::runtime_error("a window did not join the Scene");
        }
        // The last attach brings the windows to the front one by one.
        const auto ended = [](const std::optional<TaskHandle<void>>& task) { return !task || task->isFinished(); };
        if (!runEventsUntil([&] { return ended(session->presentation().task()) && ended(session->operation().layoutTask()); }, 60s))
            throw std::runtime_error("the Scene did not come to rest");
    }
    // What the start left to do settles first (with the session, its layout pass and the
    // presentation after it), alike for both programs compared.
    if (settle)
        runEventsUntil([] { return false; }, 1s);

    const double idleStarted = processCpuNanoseconds();
    const auto wallStarted = std::chrono::steady_clock::now();
    QEventLoop idleLoop;
    QTimer::singleShot(idleTime, &idleLoop, &QEventLoop::quit);
    idleLoop.exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStarted).count();
    measured.idleNsPerSecond = (processCpuNanoseconds() - idleStarted) / seconds;

    return measured;
}

void BM_ProgramStart(benchmark::State& state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int windows = int(state.range(0));
    const int baselineWindows = 4;
    const std::chrono::milliseconds idle = bench::quickRun() ? 200ms : 3s;
    double startNs = 0;
    double idleNs = 0;
    double baselineStartNs = 0;
    double baselineIdleNs = 0;
    bool baselineFirst = false;
    for (auto _ : state) {
        baselineFirst = !baselineFirst;
        for (int turn = 0; turn < 2; ++turn) {
            const bool baseline = (turn == 0) == baselineFirst;
            const Measured measured = runProgram(baseline ? baselineWindows : windows, idle);
            (baseline ? baselineStartNs : startNs) += measured.startNs;
            (baseline ? baselineIdleNs : idleNs) += measured.idleNsPerSecond;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["start_cpu_ms"] = startNs / iterations / 1e6;
    state.counters["start_cpu_ms_4"] = baselineStartNs / iterations / 1e6;
    state.counters["start_ratio"] = startNs / baselineStartNs;
    state.counters["idle_cpu_ms_per_s"] = idleNs / iterations / 1e6;
    state.counters["idle_cpu_ms_per_s_4"] = baselineIdleNs / iterations / 1e6;
    state.counters["idle_ratio"] = idleNs / baselineIdleNs;
}
BENCHMARK(BM_ProgramStart)
    ->Arg(bench::quickRun() ? 8 : 300)
    ->Iterations(bench::quickRun() ? 1 : 2)
    ->Unit(benchmark::kMillisecond);

void BM_ProgramIdleWithSession(benchmark::State& state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int members = int(state.range(0));
    const int windows = std::max(4, members);
    const std::chrono::milliseconds idle = bench::quickRun() ? 200ms : 3s;
    double idleNs = 0;
    double baselineIdleNs = 0;
    double timerNs = 0;
    bool baselineFirst = false;
    for (auto _ : state) {
        baselineFirst = !baselineFirst;
        for (int turn = 0; turn < 2; ++turn) {
            const bool baseline = (turn == 0) == baselineFirst;
            const Measured measured = runProgram(windows, idle, baseline ? 0 : members, true, !baseline);
            (baseline ? baselineIdleNs : idleNs) += measured.idleNsPerSecond;
        }
        timerNs += bareTimerNsPerSecond(idle);
    }
    const double iterations = double(state.iterations());
    state.counters["idle_cpu_ms_per_s"] = idleNs / iterations / 1e6;
    state.counters["idle_cpu_ms_per_s_without"] = baselineIdleNs / iterations / 1e6;
    state.counters["idle_ratio"] = idleNs / baselineIdleNs;
    state.counters["timer_cpu_ms_per_s"] = timerNs / iterations / 1e6;
    // What the session adds to the idle program, against what a bare tick of its rate costs.
    state.counters["session_to_timer"] = std::max(idleNs - baselineIdleNs, 0.0) / timerNs;
}
BENCHMARK(BM_ProgramIdleWithSession)
    ->Arg(0)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(bench::quickRun() ? 1 : 2)
    ->Unit(benchmark::kMillisecond);

// Writes `bytes` as the file at `path`.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Where the catalog file lies in a home.
const QString catalogFolder = QStringLiteral("/Library/Application Support/Sorvan");
const QString catalogFile = catalogFolder + QStringLiteral("/workspaces-v2.json");

// The file of a catalog of `scenes` Scenes of five tiles, each bound to the primary display's
// desktop numbered `space` with the UUID `spaceUUID`.
QByteArray catalogOnDesktop(int scenes, std::uint64_t space, const QString& spaceUUID)
{
    WorkspaceCatalogDocument document;
    for (int i = 0; i < scenes; ++i) {
        WorkspaceDefinition definition = bench::scene(i);
        WorkspaceLocationEvidence place = *definition.location.evidence();
        place.spaceID = space;
        place.spaceUUID = spaceUUID;
        definition.location = WorkspaceLocationBinding::bound(place);
        document.workspaces.push_back(std::move(definition));
    }
    document.catalogRevision = std::uint64_t(scenes);
    return WorkspaceRepository::encode(document.toJson());
}

// A start after the desktop that held every Scene was deleted: a catalog of N Scenes of five
// tiles, each bound to a desktop of the primary display that the desktop no longer has, which
// the start rebinds to the display's current desktop. From making the program until the drawer
// has painted once every Scene's card shows it bound to the current desktop, in the process's
// CPU time and in wall time, each as a ratio to the same start of a catalog of N Scenes bound
// there already (target: at most 1.5). The two starts take turns.
//   BM_StartRebindingScenes/N
void BM_StartRebindingScenes(benchmark::State& state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int scenes = int(state.range(0));
    // desktopWith's primary display has the one desktop 1; the fixture's Scenes name desktop 3.
    const std::uint64_t current = 1;
    const QByteArray rebinding = catalogOnDesktop(scenes, 3, QStringLiteral("SPACE-3"));
    const QByteArray bound = catalogOnDesktop(scenes, current, QStringLiteral("6F1D2C3B-4A59-4E68-8D7C-1B2A3C4D5E6F"));
    double cpuNs[2] = {0, 0};
    double wallNs[2] = {0, 0};
    bool baselineFirst = false;
    for (auto _ : state) {
        baselineFirst = !baselineFirst;
        for (int turn = 0; turn < 2; ++turn) {
            const bool baseline = (turn == 0) == baselineFirst;
            StartedProgram program(4, false, [&](const QString& home) {
                if (!QDir().mkpath(home + catalogFolder))
                    throw std::runtime_error("cannot make the catalog's folder");
                writeFile(home + catalogFile, baseline ? bound : rebinding);
            });
            program.ready();
            const std::shared_ptr<OverviewStore> store = program.store();
            const auto allOnCurrentDesktop = [&] {
                const std::vector<OverviewWorkspaceCard>& cards = store->allWorkspaceCards.value();
                return cards.size() == std::size_t(scenes) && std::ranges::all_of(cards, [&](const auto& card) {
                           const std::optional<WorkspaceLocationEvidence> evidence = card.location.evidence();
                           return evidence && evidence->spaceID == current;
                       });
            };
            // A paint of the drawer once every card shows the current desktop ends the start.
            int paintsBound = -1;
            const bool shown = runEventsUntil(
                [&] {
                    if (paintsBound < 0 && allOnCurrentDesktop()) {
                        paintsBound = program.drawerPaints();
                        program.drawer().update();
                    }
                    return paintsBound >= 0 && program.drawerPaints() > paintsBound;
                },
                600s);
            if (!shown)
                throw std::runtime_error("the drawer did not show every Scene on the current desktop in time");
            cpuNs[baseline ? 1 : 0] += processCpuNanoseconds() - program.startedNs();
            wallNs[baseline ? 1 : 0] +=
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - program.startedAt()).count();
        }
    }
    const double iterations = double(state.iterations());
    state.counters["cpu_ms"] = cpuNs[0] / iterations / 1e6;
    state.counters["cpu_ms_bound"] = cpuNs[1] / iterations / 1e6;
    state.counters["cpu_ratio"] = cpuNs[0] / cpuNs[1];
    state.counters["wall_ms"] = wallNs[0] / iterations / 1e6;
    state.counters["wall_ms_bound"] = wallNs[1] / iterations / 1e6;
    state.counters["wall_ratio"] = wallNs[0] / wallNs[1];
    state.counters["file_mb"] = double(rebinding.size()) / 1e6;
}
BENCHMARK(BM_StartRebindingScenes)
    ->Arg(bench::quickRun() ? 20 : 2000)
    ->Iterations(bench::quickRun() ? 1 : 2)
    ->Unit(benchmark::kMillisecond);

// Another program's change of the Scene catalog while the drawer shows its Scenes: from the
// file's replacement (a new file renamed over it, as an atomic save does) until the drawer has
// painted the changed catalog's cards; the whole way, the watch of the file, the read, the
// decoding and validation, and the cards. Reported in wall time (what a person waits for) and
// in the process's CPU time, each as a ratio to a parse and dump of the same file (nlohmann)
// measured in the same run (target for the wall time: at most 1.5).
//   BM_AnotherProgramsChangeShown/N: a catalog of N Scenes of five tiles each.
void BM_AnotherProgramsChangeShown(benchmark::State& state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int scenes = int(state.range(0));
    const QString renamed = QStringLiteral("Renamed by another program");
    const bench::ChangedCatalogFiles files = bench::changedCatalogFiles(scenes, renamed);
    StartedProgram program(4, false, [&](const QString& home) {
        if (!QDir().mkpath(home + catalogFolder))
            throw std::runtime_error("cannot make the catalog's folder");
        writeFile(home + catalogFile, files.before);
    });
    program.ready();
    const QString path = program.program().setup().homePath + catalogFile;
    auto* console = program.drawer().findChild<WindowConsoleView*>();
    if (!console)
        throw std::logic_error("the drawer holds no console");
    console->chooseCategory(OverviewCategory::workspace);
    const std::shared_ptr<OverviewStore> store = program.store();
    const auto firstNamed = [&](const QString& name) {
        const std::vector<OverviewWorkspaceCard>& cards = store->allWorkspaceCards.value();
        return cards.size() == std::size_t(scenes)
            && std::ranges::any_of(cards, [&](const OverviewWorkspaceCard& card) { return card.name == name; });
    };
    const QString original = bench::scene(0).name;
    if (!runEventsUntil([&] { return firstNamed(original); }, 600s))
        throw std::runtime_error("the drawer did not show the catalog's Scenes");

    // A paint of the drawer once its store holds the change ends the wait, after that paint.
    struct ShownChange final : QObject {
        QWidget* drawer = nullptr;
        std::function<bool()> changed;
        QEventLoop* loop = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && loop && widget && widget->window() == drawer && changed()) {
                QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
                loop = nullptr;
            }
            return false;
        }
    } shown;
    shown.drawer = &program.drawer();
    qApp->installEventFilter(&shown);

    double wallNs = 0;
    double cpuNs = 0;
    double baselineNs = 0;
    int turn = 0;
    for (auto _ : state) {
        ++turn;
        const QByteArray& bytes = turn % 2 == 1 ? files.after : files.before;
        const QString& expected = turn % 2 == 1 ? renamed : original;
        // The baseline first in one turn, last in the next, so that load affects both alike.
        const auto baseline = [&] {
            baselineNs += bench::nanosecondsPerCall(1, [&] {
                const nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end());
                const std::string text = value.dump(2);
                benchmark::DoNotOptimize(text.data());
            });
        };
        if (turn % 2 == 0)
            baseline();
        writeFile(path + QStringLiteral(".new"), bytes);
        QEventLoop loop;
        shown.loop = &loop;
        shown.changed = [&] { return firstNamed(expected); };
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(60s);
        const double cpuStarted = processCpuNanoseconds();
        const auto wallStarted = std::chrono::steady_clock::now();
        if (::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData())
            != 0)
            throw std::runtime_error("cannot replace the catalog");
        loop.exec();
        wallNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - wallStarted).count();
        cpuNs += processCpuNanoseconds() - cpuStarted;
        if (shown.loop)
            throw std::runtime_error("the drawer did not show the change within a minute");
        if (turn % 2 == 1)
            baseline();
    }
    qApp->removeEventFilter(&shown);
    const double iterations = double(state.iterations());
    state.counters["shown_ms"] = wallNs / iterations / 1e6;
    state.counters["cpu_ms"] = cpuNs / iterations / 1e6;
    state.counters["baseline_ms"] = baselineNs / iterations / 1e6;
    state.counters["ratio_to_parse_dump"] = wallNs / baselineNs;
    state.counters["cpu_ratio_to_parse_dump"] = cpuNs / baselineNs;
    state.counters["file_mb"] = double(files.before.size()) / 1e6;
}
BENCHMARK(BM_AnotherProgramsChangeShown)
    ->Arg(1)
    ->Arg(bench::quickRun() ? 20 : 2000)
    ->Iterations(bench::quickRun() ? 2 : 10)
    ->Unit(benchmark::kMillisecond);

} // namespace
