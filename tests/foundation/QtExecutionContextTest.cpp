#include "foundation/CancellationError.h"
#include "foundation/MainExecutor.h"
#include "foundation/QtExecutionContext.h"
#include "foundation/SystemClock.h"
#include "foundation/TaskHandle.h"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>

namespace sorvan {
namespace {

struct Seen {
    bool callerOnActorThread = false;
    bool bodyOnQt = false;
    bool sleepCancelledOnQt = false;
    bool callerResumedOnActorThread = false;
};

Task<void> askMainActor(MainExecutor main, Executor actors, SystemClock& clock, QThread* qtThread, Seen& seen)
{
    seen.callerOnActorThread = QThread::currentThread() != qtThread;
    auto body = [actors, &clock, qtThread, &seen]() -> Task<void> {
        seen.bodyOnQt = QThread::currentThread() == qtThread;
        // A real timer on the main executor, cancelled from the actor thread: the
        // cancellation must come back to the Qt thread.
        auto sleeper = spawn(co_await asio::this_coro::executor, clock.sleep(std::chrono::hours(1)));
        asio::post(actors, [sleeper] { sleeper.cancel(); });
        try {
            co_await sleeper.value();
        } catch (const CancellationError&) {
            seen.sleepCancelledOnQt = QThread::currentThread() == qtThread;
        }
        QCoreApplication::quit();
    };
    co_await main.run(std::move(body));
    seen.callerResumedOnActorThread = QThread::currentThread() != qtThread;
}

// The program's arrangement: actors on a background thread, the main actor on the Qt thread.
TEST(QtExecutionContext, RunsMainActorWorkOnTheQtThread)
{
    int argc = 1;
    char name[] = "foundation_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtExecutionContext qt;
    const MainExecutor main(qt.get_executor());
    SystemClock clock;

    asio::io_context actors(1);
    auto work = asio::make_work_guard(actors);
    std::thread actorThread([&actors] { actors.run(); });
    const Executor actorStrand = asio::make_strand(actors);

    Seen seen;
    const auto caller = spawn(actorStrand, askMainActor(main, actorStrand, clock, QThread::currentThread(), seen));
    // A watchdog for a broken executor only; a passing run quits from the task itself.
    bool timedOut = false;
    QTimer::singleShot(std::chrono::seconds(30), &app, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    app.exec();
    work.reset();
    actorThread.join();

    ASSERT_FALSE(timedOut);
    ASSERT_TRUE(caller.isFinished());
    EXPECT_NO_THROW(caller.result());
    EXPECT_TRUE(seen.callerOnActorThread);
    EXPECT_TRUE(seen.bodyOnQt);
    EXPECT_TRUE(seen.sleepCancelledOnQt);
    EXPECT_TRUE(seen.callerResumedOnActorThread);
}

} // namespace
} // namespace sorvan
