// Sorvan idle on a real display: the built program (the Release one under scripts/bench) on an
// X server of its own (Xvfb, 1920 x 1200, as the real-display tier starts it), with the
// default setup and eight more applications with a window each. Reported in CPU time per
// second of the program's process, over a fixed window once it has settled:
//   BM_RealDisplayIdle/M: the program started with "--workspace-demo", M windows added to its
//     Scene through "Add App" and the panes' menus as a person adds them (0, 1 and 8), idle,
//     as a ratio to (a) the same program without the session (idle_ratio) and (b) a bare
//     80 ms Qt timer process on such a display (session_to_timer: what the session adds to
//     the program, against the timer; target: at most 2), both measured in the same run.
// The program without the session asks for no timer: idle, it costs nothing measurable, and
// idle_ratio may well be infinite; session_to_timer is the figure to watch.
//   BM_RealDisplayIdleBesideABusyHome: the program without the session, idle, while another
//     program makes, writes and removes files in its home and the folder above it, against the
//     same program with a quiet home (busy_to_quiet) and the bare timer.
// Each case runs the three programs in turns, one at a time, so that load affects all alike.
// Without Xvfb the benchmark says so and skips. bench_program_start measures the same idle
// session offscreen, in the benchmark's own process.
#include "BaselineRatio.h"

#include "LiveSceneOnDisplay.h"
#include "SetupFile.h"
#include "XvfbServer.h"

#include "foundation/testing/ChildProcess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace sorvan;
using namespace std::chrono_literals;

// The primary display's height in the benchmark's setup, in points.
constexpr int primaryHeight = 1120;

// Nothing is measured before it has settled: what the start and the last add left to do (the
// layout pass, the presentation that raises the windows) ends within it.
std::chrono::milliseconds settleTime()
{
    return bench::quickRun() ? 0ms : 2s;
}

std::chrono::milliseconds idleTime()
{
    return bench::quickRun() ? 300ms : 10s;
}

// The CPU time a process has used so far, in nanoseconds, read through its CPU clock: exact,
// where /proc/<pid>/stat counts whole clock ticks of 10 ms, as much as an idle second costs.
double processCpuNanoseconds(pid_t pid)
{
    clockid_t clock{};
    timespec now{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0)
        throw std::runtime_error("cannot read the CPU time of process " + std::to_string(pid));
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// The CPU time per second of process `pid` over `idle`, while `pass` waits out a duration
// (reading the process's output, so that it never blocks on a full pipe).
template <typename Pass>
double cpuNanosecondsPerSecond(pid_t pid, std::chrono::milliseconds idle, Pass&& pass)
{
    const double started = processCpuNanoseconds(pid);
    const auto wallStarted = std::chrono::steady_clock::now();
    pass(idle);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStarted).count();
    return (processCpuNanoseconds(pid) - started) / seconds;
}

// The default setup with eight more running applications, a window each on the primary
// display's current Space, so that eight windows can join the Scene; and the primary display
// taller, so that three rows of panes of the least size fit on it (the default one holds two:
// six panes at the most).
QString writeSetup(const QTemporaryDir& folder)
{
    QJsonObject setup = test::defaultSetupFile();
    if (setup.isEmpty())
        throw std::runtime_error("the default setup file cannot be read");
    QJsonArray displays = setup.value(QStringLiteral("displays")).toArray();
    QJsonObject primary = displays.first().toObject();
    const auto taller = [&](const QString& key, int height) {
        QJsonObject frame = primary.value(key).toObject();
        frame.insert(QStringLiteral("height"), height);
        primary.insert(key, frame);
    };
    // The menu bar above the visible frame and the Dock below it keep their heights.
    const QJsonObject frame = primary.value(QStringLiteral("frame")).toObject();
    const QJsonObject visible = primary.value(QStringLiteral("visibleFrame")).toObject();
    const int bars = frame.value(QStringLiteral("height")).toInt() - visible.value(QStringLiteral("height")).toInt();
    taller(QStringLiteral("frame"), primaryHeight);
    taller(QStringLiteral("visibleFrame"), primaryHeight - bars);
    displays.replace(0, primary);
    setup.insert(QStringLiteral("displays"), displays);
    QJsonArray processes = setup.value(QStringLiteral("processes")).toArray();
    QJsonArray windows = setup.value(QStringLiteral("windows")).toArray();
    for (int index = 0; index < 8; ++index) {
        const int pid = 2001 + index;
        processes.append(QJsonObject{
            {QStringLiteral("pid"), pid},
            {QStringLiteral("bundleIdentifier"), QStringLiteral("com.example.bench%1").arg(index)},
            {QStringLiteral("name"), QStringLiteral("Bench %1").arg(index)},
            {QStringLiteral("launchDate"), QStringLiteral("2026-12-14T08:10:00Z")},
        });
        windows.append(QJsonObject{
            {QStringLiteral("number"), 400 + index},
            {QStringLiteral("ownerPID"), pid},
            {QStringLiteral("bounds"), QJsonObject{{QStringLiteral("x"), 60 + index * 40},
                                                   {QStringLiteral("y"), 80 + index * 30},
                                                   {QStringLiteral("width"), 640},
                                                   {QStringLiteral("height"), 480}}},
            {QStringLiteral("spaces"), QJsonArray{1}},
            {QStringLiteral("title"), QStringLiteral("Document %1").arg(index)},
        });
    }
    setup.insert(QStringLiteral("processes"), processes);
    setup.insert(QStringLiteral("windows"), windows);
    const QString path = test::writeSetupFile(folder, QStringLiteral("idle-setup.json"), setup);
    if (path.isEmpty())
        throw std::runtime_error("the benchmark's setup file cannot be written");
    return path;
}

// Where the next window goes: beside the pane of an earlier one, through that pane's menu
// ("Add App Beside…"), so that eight fit the primary display in three columns of panes of the
// least size. The first four make a column and a column of one pane above two; the fifth and
// sixth go below the first, the seventh beside the second, the eighth beside the seventh.
std::optional<QRectF> besidePane(const std::vector<test::LiveSceneOnDisplay::AddedWindow>& added)
{
    static constexpr std::array<int, 8> besideOf{-1, 0, 1, 2, 0, 4, 1, 6};
    const std::size_t next = added.size();
    if (next == 0 || next >= besideOf.size())
        return std::nullopt;
    const QString& application = added[std::size_t(besideOf[next])].application;
    const std::optional<QRectF> pane = test::LiveSceneOnDisplay::presentedPane(added.back().presented, application);
    if (!pane)
        throw std::runtime_error("the Scene presented no pane of " + application.toStdString());
    return pane;
}

[[noreturn]] void failed(test::SorvanOnDisplay& screen, const std::string& why)
{
    const std::string tail = screen.started() ? screen.sorvan().tail().toStdString() : std::string();
    throw std::runtime_error(why + "\nThe program's last lines:\n" + tail);
}

// Lets the program run for `duration`, reading what it says.
void pass(test::SorvanOnDisplay& screen, std::chrono::milliseconds duration)
{
    const auto end = test::SorvanProcess::Clock::now() + duration;
    const bool passed =
        screen.sorvan().waitUntil([&] { return test::SorvanProcess::Clock::now() >= end; }, duration + 10s);
    if (!passed)
        failed(screen, "the program ended while it was idle");
}

// Another program busy beside the home while it lives: in the home and in the folder above it,
// a file made, written and removed every millisecond or so in each, as a compiler or a browser
// does with its temporary files. None of them is on the way to anything Sorvan reads.
class BusyFolders {
public:
    explicit BusyFolders(std::vector<QString> folders)
        : folders_(std::move(folders)), writer_([this] { write(); })
    {
    }
    ~BusyFolders()
    {
        stop_ = true;
        writer_.join();
    }
    BusyFolders(const BusyFolders&) = delete;
    BusyFolders& operator=(const BusyFolders&) = delete;

private:
    void write()
    {
        const std::string content(4096, 'x');
        for (std::uint64_t round = 0; !stop_; ++round) {
            for (const QString& folder : folders_) {
                const std::string path = (folder + QStringLiteral("/busy-%1.tmp").arg(round % 8)).toStdString();
                if (FILE* file = std::fopen(path.c_str(), "w")) {
                    std::fwrite(content.data(), 1, content.size(), file);
                    std::fclose(file);
                }
                std::remove(path.c_str());
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    std::vector<QString> folders_;
    std::atomic<bool> stop_ = false;
    std::thread writer_;
};

// The idle program on a display of its own: with the live session and `members` windows in
// its Scene when `session`, without it otherwise; with another program busy beside its home
// when `busyHome`.
double programNsPerSecond(const QString& setup, bool session, int members, bool busyHome = false)
{
    test::LiveSceneOnDisplay screen;
    screen.setPrimaryDisplayHeight(primaryHeight);
    if (!session) {
        if (const std::string why = screen.start({}, setup); !why.empty())
            failed(screen, why);
    } else {
        const std::optional<QRectF> started = screen.startLiveScene(setup);
        if (!started)
            failed(screen, screen.failure());
        QRectF panel = *started;
        std::vector<test::LiveSceneOnDisplay::AddedWindow> added;
        for (int member = 0; member < members; ++member) {
            const auto beside = besidePane(added);
            const auto window = screen.addChosenWindow(panel, beside);
            if (!window)
                failed(screen, "window " + std::to_string(member + 1) + " did not join the Scene: " + screen.failure());
            panel = window->panel;
            added.push_back(*window);
        }
    }
    std::optional<BusyFolders> busy;
    if (busyHome) {
        const QString data = screen.sorvan().dataHome();
        busy.emplace(std::vector<QString>{data + QStringLiteral("/sorvan-sim"), data});
    }
    pass(screen, settleTime());
    const pid_t pid = pid_t(screen.sorvan().pid());
    const double perSecond =
        cpuNanosecondsPerSecond(pid, idleTime(), [&](std::chrono::milliseconds idle) { pass(screen, idle); });
    screen.stop();
    return perSecond;
}

// The bare 80 ms Qt timer on a display of its own.
double bareTimerNsPerSecond()
{
    const test::XvfbServer server;
    testing::ChildProcess timer(SORVAN_BARE_TIMER_PATH, {},
                                {"DISPLAY=" + server.displayName(), "QT_QPA_PLATFORM=xcb"});
    const auto deadline = testing::ChildProcess::Clock::now() + 20s;
    while (timer.errorOutput().find("ticking\n") == std::string::npos) {
        if (testing::ChildProcess::Clock::now() >= deadline || !timer.readSome(deadline))
            throw std::runtime_error("the bare timer did not start: " + timer.errorOutput());
    }
    const auto wait = [&](std::chrono::milliseconds duration) {
        const auto end = testing::ChildProcess::Clock::now() + duration;
        while (testing::ChildProcess::Clock::now() < end) {
            if (!timer.readSome(end) && testing::ChildProcess::Clock::now() < end)
                throw std::runtime_error("the bare timer ended: " + timer.errorOutput());
        }
    };
    wait(settleTime());
    const double perSecond = cpuNanosecondsPerSecond(timer.pid(), idleTime(), wait);
    timer.terminate();
    return perSecond;
}

// The first program, the second, and the bare timer, their CPU time per second each, summed
// over the benchmark's iterations.
struct IdleSums {
    double first = 0;
    double second = 0;
    double timer = 0;
};

// The three in turns, each first in turn, so that load affects all alike.
IdleSums inTurns(benchmark::State& state, const std::function<double()>& first, const std::function<double()>& second)
{
    IdleSums sums;
    int turn = 0;
    for (auto _ : state) {
        for (int step = 0; step < 3; ++step) {
            switch ((step + turn) % 3) {
            case 0:
                sums.first += first();
                break;
            case 1:
                sums.second += second();
                break;
            default:
                sums.timer += bareTimerNsPerSecond();
                break;
            }
        }
        ++turn;
    }
    return sums;
}

// The three programs in turns, and the figures.
void measureIdle(benchmark::State& state, int members)
{
    const QTemporaryDir folder;
    const QString setup = writeSetup(folder);
    const IdleSums sums = inTurns(
        state, [&] { return programNsPerSecond(setup, true, members); },
        [&] { return programNsPerSecond(setup, false, 0); });
    const double sessionNs = sums.first;
    const double withoutNs = sums.second;
    const double timerNs = sums.timer;
    const double iterations = double(state.iterations());
    state.counters["idle_cpu_ms_per_s"] = sessionNs / iterations / 1e6;
    state.counters["idle_cpu_ms_per_s_without"] = withoutNs / iterations / 1e6;
    state.counters["timer_cpu_ms_per_s"] = timerNs / iterations / 1e6;
    state.counters["idle_ratio"] = sessionNs / withoutNs;
    // What the session adds to the idle program, against what a bare tick of its rate costs.
    state.counters["session_to_timer"] = std::max(sessionNs - withoutNs, 0.0) / timerNs;
}

void BM_RealDisplayIdle(benchmark::State& state)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        state.SkipWithError("Xvfb is not installed (scripts/setup installs it): nothing measured");
        return;
    }
    try {
        measureIdle(state, int(state.range(0)));
    } catch (const std::exception& failure) {
        // Out of the benchmark, the exception would end the process at once and leave the X
        // servers and programs started here running: they have ended on the way here.
        std::fprintf(stderr, "BM_RealDisplayIdle: %s\n", failure.what());
        std::exit(EXIT_FAILURE);
    }
}

// A quick run adds two windows: the path of every further one.
void memberCounts(benchmark::internal::Benchmark* benchmark)
{
    if (bench::quickRun()) {
        benchmark->Arg(2);
        return;
    }
    benchmark->Arg(0)->Arg(1)->Arg(8);
}

BENCHMARK(BM_RealDisplayIdle)
    ->Apply(memberCounts)
    ->Iterations(bench::quickRun() ? 1 : 2)
    ->Unit(benchmark::kSecond);

// The idle program without the session while another program writes beside its home, against
// the same program with a quiet home and the bare timer, in turns: busy_minus_quiet_ms_per_s is
// what the writes beside the home cost the program (target: at most 2 ms/s, the writes being
// nothing it reads), busy_to_timer the busy program against the bare tick.
void BM_RealDisplayIdleBesideABusyHome(benchmark::State& state)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        state.SkipWithError("Xvfb is not installed (scripts/setup installs it): nothing measured");
        return;
    }
    try {
        const QTemporaryDir folder;
        const QString setup = writeSetup(folder);
        const IdleSums sums = inTurns(
            state, [&] { return programNsPerSecond(setup, false, 0, true); },
            [&] { return programNsPerSecond(setup, false, 0); });
        const double busyNs = sums.first;
        const double quietNs = sums.second;
        const double timerNs = sums.timer;
        const double iterations = double(state.iterations());
        state.counters["idle_cpu_ms_per_s_busy_home"] = busyNs / iterations / 1e6;
        state.counters["idle_cpu_ms_per_s_quiet_home"] = quietNs / iterations / 1e6;
        state.counters["timer_cpu_ms_per_s"] = timerNs / iterations / 1e6;
        // What the writes beside the home add, in the unit of the target: an idle program
        // may use no CPU at all, where a ratio to it would be 0 / 0.
        state.counters["busy_minus_quiet_ms_per_s"] = (busyNs - quietNs) / iterations / 1e6;
        if (quietNs > 0)
            state.counters["busy_to_quiet"] = busyNs / quietNs;
        state.counters["busy_to_timer"] = busyNs / timerNs;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "BM_RealDisplayIdleBesideABusyHome: %s\n", failure.what());
        std::exit(EXIT_FAILURE);
    }
}
BENCHMARK(BM_RealDisplayIdleBesideABusyHome)->Iterations(bench::quickRun() ? 1 : 2)->Unit(benchmark::kSecond);

} // namespace
