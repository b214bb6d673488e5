// Where each step of a catalog refresh runs: the caller on a main executor run by the test
// thread, the actors on a thread of their own.

#include "SourceTestSupport.h"

#include "catalog/sources/WindowCatalogRefreshCoordinator.h"
#include "foundation/MainExecutor.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualClock.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace sorvan::test {
namespace {

// Used both as the source of the reported result and as the running process, so the two parts of
// the application read agree.
const LiveProcessIdentity alpha{QStringLiteral("com.example.alpha"), 20, at(0)};

// The thread each step ran on, by step; steps come from both threads.
class ThreadLog {
public:
    // A step noted twice keeps the thread of its last note, so the log shows where a step ran but
    // not how often.
    void note(const QString& step)
    {
        const std::lock_guard lock(mutex_);
        threads_.insert_or_assign(step, std::this_thread::get_id());
    }
    // Copies the map under the lock, so the caller can compare it without holding the mutex.
    std::map<QString, std::thread::id> threads() const
    {
        const std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    mutable std::mutex mutex_;
    std::map<QString, std::thread::id> threads_;
};

// Notes its thread inside the coroutine body, so the log holds the thread that runs the read,
// which need not be the one that asked for it. The empty snapshot is enough to bring about a
// report.
class NotingFinderSource final : public FinderLiveWindowSourcing {
public:
    explicit NotingFinderSource(std::shared_ptr<ThreadLog> log) : log_(std::move(log)) {}
    Task<LiveWindowSourceResult> loadObservations() override
    {
        log_->note(QStringLiteral("finder read"));
        co_return LiveWindowSourceResult::snapshot({});
    }

private:
    std::shared_ptr<ThreadLog> log_;
};

class NotingApplicationSource final : public ApplicationLiveWindowSourcing {
public:
    explicit NotingApplicationSource(std::shared_ptr<ThreadLog> log) : log_(std::move(log)) {}
    Task<ApplicationLiveWindowRead> loadObservations(std::optional<LiveProcessIdentitySet>,
                                                     ResultCallback onResult) override
    {
        log_->note(QStringLiteral("application read"));
        // Awaiting the callback lets the report be handled in the middle of the read. The note
        // after it records the thread on which the read resumes, which must be the actors' thread
        // again although the update ran on the main one.
        co_await onResult(WindowCatalogSourceID::application(alpha),
                          LiveWindowSourceResult::snapshot(std::vector<LiveWindowObservation>()));
        log_->note(QStringLiteral("application read goes on"));
        ApplicationLiveWindowRead read;
        read.runningProcesses = {alpha};
        co_return read;
    }

private:
    std::shared_ptr<ThreadLog> log_;
};

// Builds the step name from category and completeness, for example "finder complete". Any category
// other than finder counts as application.
QString reportName(const WindowCatalogRefreshProgress& report)
{
    const QString category =
        report.category == OverviewCategory::finder ? QStringLiteral("finder") : QStringLiteral("application");
    return category + (report.isComplete ? QStringLiteral(" complete") : QStringLiteral(" partial"));
}

// The overview's way: each report hops to the main actor for its update.
Task<void> refreshAsTheOverview(WindowCatalogRefreshCoordinator& coordinator, MainExecutor mainActor,
                                std::shared_ptr<ThreadLog> log)
{
    // Captures by value, so the callback has its own executor and a share of the log for as long
    // as the coordinator keeps it. The report is noted on the calling thread, and the returned
    // task notes the update on the main executor.
    OverviewCatalogRefreshing::Progress progress = [mainActor, log](WindowCatalogRefreshProgress report) {
        const QString name = reportName(report);
        log->note(name + QStringLiteral(" report"));
        return mainActor.run([log, name] { log->note(name + QStringLiteral(" update")); });
    };
    log->note(QStringLiteral("caller"));
    // The coordinator is held by reference across this await, so the caller must keep it alive
    // until the task has finished.
    co_await coordinator.refresh(std::nullopt, std::move(progress));
    log->note(QStringLiteral("caller resumes"));
}

TEST(CatalogRefreshThreads, ReadsAndReportsRunOnTheActorsAndOnlyTheUpdatesOnTheMainActor)
{
    asio::io_context mainContext;
    // With a single thread in the pool, all actor steps have the same thread id, and one id is
    // enough to compare them with.
    asio::thread_pool actors(1);
    const MainExecutor mainActor(mainContext.get_executor());
    const auto log = std::make_shared<ThreadLog>();
    const auto clock = std::make_shared<VirtualClock>(at(60));
    WindowCatalogRefreshCoordinator coordinator(actors.get_executor(),
                                                      std::make_shared<WindowCatalog>(actors.get_executor(), clock),
                                                      std::make_shared<NotingFinderSource>(log),
                                                      std::make_shared<NotingApplicationSource>(log));

    const auto refresh = spawn(mainContext.get_executor(), refreshAsTheOverview(coordinator, mainActor, log));
    // Keeps the main context from running out of work while the refresh is on the actors' thread.
    // Without it, run_one_for could return 0 at once and the assertion below would fail too early.
    const auto busy = asio::make_work_guard(mainContext);
    while (!refresh.isFinished()) {
        // A bound, not a pause: it only ends a refresh that would never come back.
        ASSERT_NE(mainContext.run_one_for(std::chrono::seconds(30)), 0u) << "the refresh did not come back";
    }
    refresh.result();

    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id actorThread;
    // The pool's one thread reports its own id. Waiting for the pool joins that thread, so the id
    // is written before it is read below.
    asio::post(actors, [&actorThread] { actorThread = std::this_thread::get_id(); });
    actors.wait();
    // If both ids were equal, the comparison below could not tell the two executors apart.
    ASSERT_NE(actorThread, mainThread);
    // Compared as a whole map, so a missing or an extra step fails as well as a wrong thread. The
    // order of the steps is not checked, since the map sorts by name.
    const std::map<QString, std::thread::id> expected{
        {QStringLiteral("caller"), mainThread},
        {QStringLiteral("finder read"), actorThread},
        {QStringLiteral("finder complete report"), actorThread},
        {QStringLiteral("finder complete update"), mainThread},
        {QStringLiteral("application read"), actorThread},
        {QStringLiteral("application partial report"), actorThread},
        {QStringLiteral("application partial update"), mainThread},
        {QStringLiteral("application read goes on"), actorThread},
        {QStringLiteral("application complete report"), actorThread},
        {QStringLiteral("application complete update"), mainThread},
        {QStringLiteral("caller resumes"), mainThread},
    };
    EXPECT_EQ(log->threads(), expected);
}

} // namespace
} // namespace sorvan::test
