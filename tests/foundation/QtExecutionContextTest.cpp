#include "foundation/CancellationError.h"
#include "foundation/MainExecutor.h"
#include "foundation/QtExecutionContext.h"
#include "foundation/SystemClock.h"
#include "foundation/TaskHandle.h"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/strand.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimerEvent>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace sorvan {
namespace {

// The program's Qt application for one test, and its event loop run until the test quits it,
// with a watchdog for a broken executor only: a passing run quits from the test itself.
class QtApplication {
public:
    bool runUntilQuit()
    {
        bool timedOut = false;
        QTimer::singleShot(std::chrono::seconds(30), &app_, [&timedOut] {
            timedOut = true;
            QCoreApplication::quit();
        });
        QCoreApplication::exec();
        return timedOut;
    }

private:
    int argc_ = 1;
    char name_[17] = "foundation_tests";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication app_{argc_, argv_};
};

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
    QtApplication qtApplication;
    QtExecutionContext qt;
    const MainExecutor main(qt.get_executor());
    SystemClock clock;

    asio::io_context actors(1);
    auto work = asio::make_work_guard(actors);
    std::thread actorThread([&actors] { actors.run(); });
    const Executor actorStrand = asio::make_strand(actors);

    Seen seen;
    const auto caller = spawn(actorStrand, askMainActor(main, actorStrand, clock, QThread::currentThread(), seen));
    const bool timedOut = qtApplication.runUntilQuit();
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

// Sleeps on the Qt thread wait on that thread's event loop: they end on the Qt thread, never
// before their time (a part of a millisecond included), and one after another in order.
TEST(QtExecutionContext, SleepsOnTheQtThreadEndInTimeOnIt)
{
    QtApplication qtApplication;
    QtExecutionContext qt;
    SystemClock clock;
    QThread* const qtThread = QThread::currentThread();

    struct Woke {
        std::chrono::nanoseconds asked;
        std::chrono::steady_clock::duration after;
        bool onQt;
    };
    std::vector<Woke> woke;
    auto sleeper = [&]() -> Task<void> {
        for (const std::chrono::nanoseconds asked : {std::chrono::nanoseconds(1'500'000), std::chrono::nanoseconds(20'000'000),
                                                     std::chrono::nanoseconds(1)}) {
            const auto started = std::chrono::steady_clock::now();
            co_await clock.sleep(asked);
            woke.push_back({asked, std::chrono::steady_clock::now() - started, QThread::currentThread() == qtThread});
        }
        QCoreApplication::quit();
    };
    spawn(Executor(qt.get_executor()), sleeper());
    const bool timedOut = qtApplication.runUntilQuit();

    ASSERT_FALSE(timedOut);
    ASSERT_EQ(woke.size(), 3u);
    for (const Woke& one : woke) {
        EXPECT_GE(one.after, one.asked) << one.asked.count() << " ns";
        EXPECT_TRUE(one.onQt) << one.asked.count() << " ns";
    }
}

// Counts the timer events the context's receiver gets (a plain QObject: Qt's own timer
// objects have classes of their own).
class ContextTimerEvents final : public QObject {
public:
    ContextTimerEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~ContextTimerEvents() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched->metaObject() == &QObject::staticMetaObject)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// A sleep on the Qt thread cancelled while its timer runs ends at once, and its timer goes
// with it: a later, longer sleep is the only timer that fires, though the first one's time
// passed long before.
TEST(QtExecutionContext, ACancelledSleepOnTheQtThreadNeverFires)
{
    QtApplication qtApplication;
    QtExecutionContext qt;
    SystemClock clock;
    ContextTimerEvents timerEvents;

    bool cancelled = false;
    auto body = [&]() -> Task<void> {
        const Executor executor = co_await asio::this_coro::executor;
        auto sleeper = spawn(executor, clock.sleep(std::chrono::milliseconds(20)));
        // The sleeper's first step, queued before this post, starts its timer.
        co_await asio::post(executor, asio::use_awaitable);
        sleeper.cancel();
        try {
            co_await sleeper.value();
        } catch (const CancellationError&) {
            cancelled = true;
        }
        co_await clock.sleep(std::chrono::milliseconds(60));
        QCoreApplication::quit();
    };
    spawn(Executor(qt.get_executor()), body());
    const bool timedOut = qtApplication.runUntilQuit();

    ASSERT_FALSE(timedOut);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(timerEvents.count, 1) << "only the later sleep's timer fired";
}

// The context's own timers: a stopped one never fires, the others fire once each in time
// order, and only the Qt thread can start one.
TEST(QtExecutionContext, TimersFireOnceUnlessStoppedAndOnlyOnTheQtThread)
{
    QtApplication qtApplication;
    QtExecutionContext qt;

    std::vector<int> fired;
    const std::optional<int> late = qt.startTimer(std::chrono::milliseconds(30), [&] {
        fired.push_back(30);
        QCoreApplication::quit();
    });
    const std::optional<int> stopped = qt.startTimer(std::chrono::milliseconds(10), [&] { fired.push_back(10); });
    const std::optional<int> early = qt.startTimer(std::chrono::milliseconds(1), [&] { fired.push_back(1); });
    ASSERT_TRUE(late && stopped && early);
    qt.stopTimer(*stopped);
    qt.stopTimer(*stopped);

    std::optional<int> fromAnotherThread = 0;
    std::thread([&] { fromAnotherThread = qt.startTimer(std::chrono::milliseconds(1), [] {}); }).join();
    EXPECT_FALSE(fromAnotherThread);

    const bool timedOut = qtApplication.runUntilQuit();
    // A fired timer is gone: stopping it again is harmless.
    qt.stopTimer(*early);
    QCoreApplication::processEvents();

    ASSERT_FALSE(timedOut);
    EXPECT_EQ(fired, (std::vector<int>{1, 30}));
}

// What the loop did not run when it ended goes when the context is closed, before the
// services it refers to, not later with the context; work posted after that is dropped.
TEST(QtExecutionContext, CloseDropsPendingAndLaterWorkAtOnce)
{
    QtApplication application;
    QtExecutionContext qt;
    const auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = held;
    bool ran = false;
    asio::post(qt.get_executor(), [held, &ran] { ran = true; });
    const auto late = std::make_shared<int>(0);
    const std::weak_ptr<int> watchedLate = late;

    qt.close();
    EXPECT_FALSE(watched.expired()) << "the test's own reference is still there";
    asio::post(qt.get_executor(), [late, &ran] { ran = true; });
    // Only the work's own references were dropped.
    EXPECT_EQ(watched.use_count(), 1);
    EXPECT_EQ(watchedLate.use_count(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

// Records the timer events the context's receiver gets, and the receiver.
class ContextTimerIds final : public QObject {
public:
    ContextTimerIds() { QCoreApplication::instance()->installEventFilter(this); }
    ~ContextTimerIds() override { QCoreApplication::instance()->removeEventFilter(this); }

    std::vector<int> ids;
    QObject* receiver = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched->metaObject() == &QObject::staticMetaObject) {
            ids.push_back(static_cast<QTimerEvent*>(event)->timerId());
            receiver = watched;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A beat on the Qt thread keeps one timer for all its waits: each beat ends on the Qt thread
// from the same timer, which is still there while the task runs (a sleep's is gone by then);
// cancelled, the beat's wait ends at once and its timer goes.
TEST(QtExecutionContext, ABeatOnTheQtThreadKeepsOneTimerForAllItsWaits)
{
    QtApplication qtApplication;
    QtExecutionContext qt;
    SystemClock clock;
    ContextTimerIds timerEvents;
    QThread* const qtThread = QThread::currentThread();

    int beats = 0;
    bool allOnQt = true;
    std::vector<qsizetype> timersWhileRunning;
    auto ticker = [&]() -> Task<void> {
        const std::unique_ptr<ClockBeat> beat = clock.beat(std::chrono::milliseconds(5));
        for (;;) {
            co_await beat->next();
            allOnQt = allOnQt && QThread::currentThread() == qtThread;
            if (timerEvents.receiver)
                timersWhileRunning.push_back(
                    QAbstractEventDispatcher::instance()->registeredTimers(timerEvents.receiver).size());
            if (++beats == 4)
                QCoreApplication::quit();
        }
    };
    auto ticking = spawn(Executor(qt.get_executor()), ticker());
    const bool timedOut = qtApplication.runUntilQuit();
    ASSERT_FALSE(timedOut);

    bool cancelled = false;
    auto stop = [&]() -> Task<void> {
        ticking.cancel();
        try {
            co_await ticking.value();
        } catch (const CancellationError&) {
            cancelled = true;
        }
    };
    auto stopped = spawn(Executor(qt.get_executor()), stop());
    for (int spin = 0; spin < 100 && !stopped.isFinished(); ++spin)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const std::size_t eventsAtCancel = timerEvents.ids.size();
    // A timer still running would fire meanwhile.
    QThread::msleep(20);
    QCoreApplication::processEvents();

    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(allOnQt);
    ASSERT_EQ(timerEvents.ids.size(), 4u);
    EXPECT_EQ(std::ranges::count(timerEvents.ids, timerEvents.ids.front()), 4) << "one timer for every beat";
    EXPECT_EQ(timersWhileRunning, (std::vector<qsizetype>{1, 1, 1, 1})) << "the beat's timer stays between waits";
    EXPECT_EQ(timerEvents.ids.size(), eventsAtCancel);
    EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(timerEvents.receiver).isEmpty())
        << "the cancelled beat's timer is gone";
}

// What the quit's teardown meets: an actor hands the main actor work after the main loop has
// closed. The work is never run, and it is destroyed on the Qt thread, where what it holds was
// made: a task's frame that takes an apply's panes or a session's panels down does so there,
// and its main-actor check holds (on the actors' thread it threw out of a destructor and
// aborted the program).
struct Dismissal {
    Dismissal(const MainExecutor& main, std::thread::id& destroyedOn, bool& checkHeld)
        : main(main), destroyedOn(destroyedOn), checkHeld(checkHeld)
    {
    }
    ~Dismissal()
    {
        destroyedOn = std::this_thread::get_id();
        try {
            main.requireCurrent("Dismissal");
            checkHeld = true;
        } catch (const std::logic_error&) {
            checkHeld = false;
        }
    }
    MainExecutor main;
    std::thread::id& destroyedOn;
    bool& checkHeld;
};

TEST(QtExecutionContext, WorkPostedAfterCloseFromAnotherThreadIsDestroyedOnTheQtThread)
{
    QtApplication qtApplication;
    std::thread::id destroyedOn;
    bool checkHeld = false;
    bool ran = false;
    {
        QtExecutionContext qt;
        const MainExecutor main(qt.get_executor());
        qt.close();
        std::thread actor([&] {
            asio::post(qt.get_executor(), [&ran, dismissal = std::make_shared<Dismissal>(main, destroyedOn, checkHeld)] {
                ran = true;
            });
        });
        actor.join();
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(destroyedOn, std::this_thread::get_id()) << "destroyed on the thread that posted it";
    EXPECT_TRUE(checkHeld);
}

// While the Qt thread waits for the actors at quit, what they post meanwhile goes at once, on
// the Qt thread: a frame that holds what the actors' remaining work waits for lets it end.
TEST(QtExecutionContext, WorkPostedWhileTheQtThreadWaitsIsDestroyedThereAsItComes)
{
    QtApplication qtApplication;
    QtExecutionContext qt;
    const MainExecutor main(qt.get_executor());
    qt.close();
    std::thread::id destroyedOn;
    bool checkHeld = false;
    std::mutex mutex;
    std::condition_variable gone;
    bool released = false;
    struct Release {
        std::mutex& mutex;
        std::condition_variable& gone;
        bool& released;
        ~Release()
        {
            const std::lock_guard lock(mutex);
            released = true;
            gone.notify_all();
        }
    };
    const bool waited = qt.destroyDroppedWhile([&] {
        asio::post(qt.get_executor(), [dismissal = std::make_shared<Dismissal>(main, destroyedOn, checkHeld),
                                       release = std::make_shared<Release>(Release{mutex, gone, released})] {});
        // The waiting thread ends only once the Qt thread has destroyed what it posted.
        std::unique_lock lock(mutex);
        return gone.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
    });
    EXPECT_TRUE(waited);
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
    EXPECT_TRUE(checkHeld);
}

} // namespace
} // namespace sorvan
