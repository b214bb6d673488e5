#include "foundation/CancellationError.h"
#include "foundation/MainExecutor.h"
#include "foundation/QtExecutionContext.h"
#include "foundation/SystemClock.h"
#include "foundation/TaskHandle.h"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>

namespace sorvan {
namespace {

struct Seen {
    bool startedOnQt = false;
    bool bodyOnBackground = false;
    bool resumedOnQt = false;
    bool sleepCancelled = false;
};

// The program's arrangement: an actor thread beside the Qt thread that runs the main actor.
TEST(QtExecutionContext, RunsMainActorTasksOnTheQtThread)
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
    const auto actorStrand = asio::make_strand(actors);

    Seen seen;
    // Started from the actor thread, as an actor would hand work to the main actor.
    asio::post(actorStrand, [&] {
        spawn(main.executor(), [](Executor onActors, SystemClock& clock, Seen& out) -> Task<void> {
            QThread* const qtThread = QCoreApplication::instance()->thread();
            out.startedOnQt = QThread::currentThread() == qtThread;
            auto elsewhere = [qtThread] { return QThread::currentThread() != qtThread; };
            out.bodyOnBackground = co_await invokeOn(onActors, std::move(elsewhere));
            out.resumedOnQt = QThread::currentThread() == qtThread;
            // A timer on the main executor: cancel it from the actor thread, then see the
            // cancellation arrive back on the Qt thread.
            auto sleeper = spawn(co_await asio::this_coro::executor, clock.sleep(std::chrono::hours(1)));
            asio::post(onActors, [sleeper] { sleeper.cancel(); });
            try {
                co_await sleeper.value();
            } catch (const CancellationError&) {
                out.sleepCancelled = QThread::currentThread() == qtThread;
            }
            QCoreApplication::quit();
        }(actorStrand, clock, seen));
    });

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
    EXPECT_TRUE(seen.startedOnQt);
    EXPECT_TRUE(seen.bodyOnBackground);
    EXPECT_TRUE(seen.resumedOnQt);
    EXPECT_TRUE(seen.sleepCancelled);
}

} // namespace
} // namespace sorvan
