#pragma once

#include "foundation/TaskHandle.h"
#include "foundation/VirtualClock.h"

#include "BaselineRatio.h"

#include <QCoreApplication>

#include <asio/io_context.hpp>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>

namespace sorvan::bench {

// The program's two threads, the main one (its executor and Qt's events) and the actors'
// one, played in turns on the benchmark's thread under virtual time, so that a benchmark
// can tell the main thread's CPU time (what delays the next mouse event) from the work the
// actors do meanwhile, and how long the user waits in virtual time. Qt's events (layout
// requests, paints) run as the main thread's whenever both executors have nothing ready.
class SplitVirtualLoop {
public:
    Executor mainExecutor() { return main_.get_executor(); }
    Executor actorsExecutor() { return actors_.get_executor(); }
    VirtualClock& clock() { return clock_; }

    // Main-thread CPU time counted so far, in nanoseconds.
    double mainCpuNanoseconds() const { return mainNs_; }

    // Runs `work` as main-thread work (an input event, a call of the main actor), counted.
    template <typename Work>
    decltype(auto) onMain(Work&& work)
    {
        const Counted counted(mainNs_);
        return std::forward<Work>(work)();
    }

    // Runs every ready piece of work of both threads, jumping virtual time to the next
    // sleeper's wake-up whenever nothing is ready, until nothing is left.
    void runUntilIdle() { drive(std::nullopt); }

    // Starts the task on the main executor, runs until idle and returns its value.
    template <class T>
    T runTask(Task<T> task)
    {
        auto handle = spawn(mainExecutor(), std::move(task));
        runUntilIdle();
        if (!handle.isFinished())
            throw std::runtime_error("SplitVirtualLoop::runTask: the task never finished");
        return handle.result();
    }

private:
    // Adds the thread CPU time of its scope to a counter.
    class Counted {
    public:
        explicit Counted(double& total) : total_(total), start_(threadCpuNanoseconds()) {}
        ~Counted() { total_ += threadCpuNanoseconds() - start_; }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;

    private:
        double& total_;
        double start_;
    };

    bool pollMain()
    {
        const Counted counted(mainNs_);
        main_.restart();
        return main_.poll_one() > 0;
    }

    bool pollActors()
    {
        actors_.restart();
        return actors_.poll_one() > 0;
    }

    void drive(std::optional<VirtualClock::Duration> until)
    {
        constexpr std::size_t stepLimit = 1'000'000;
        for (std::size_t steps = 0; steps < stepLimit; ++steps) {
            // One ready handler of each thread in turn, as two threads would interleave.
            const bool ranMain = pollMain();
            const bool ranActors = pollActors();
            if (ranMain || ranActors)
                continue;
            onMain([] { QCoreApplication::processEvents(); });
            if (pollMain() || pollActors())
                continue;
            const auto next = clock_.nextWakeUp();
            if (!next || (until && *next > *until))
                return;
            clock_.advanceTo(*next);
        }
        throw std::runtime_error("SplitVirtualLoop: still busy after a million steps");
    }

    VirtualClock clock_;
    double mainNs_ = 0;
    // Declared last: destroyed first, so the tasks they still hold go before the clock.
    asio::io_context actors_{1};
    asio::io_context main_{1};
};

} // namespace sorvan::bench
