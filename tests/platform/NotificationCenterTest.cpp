/*
 * Checks when, where and to whom the notification center delivers. Each test drives an io_context
 * by hand as the main loop: posts made outside it wait until run is called, whereas a post made
 * from within it is delivered at once. Observers stay registered through tokens, and resetting a
 * token ends delivery even for posts already waiting.
 */
#include "platform/NotificationCenter.h"

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace sorvan::platform {
namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    // Declared before the center because members are initialized in this order and the center
    // takes its executor from the loop.
    asio::io_context mainLoop;
    NotificationCenter center{mainLoop.get_executor()};
};

TEST_F(NotificationCenterTest, DeliversOnTheMainExecutorWhicheverThreadPosts)
{
    std::vector<std::thread::id> deliveredOn;
    auto token = center.addObserver(QStringLiteral("Ping"), nullptr,
                                    [&](const Notification&) { deliveredOn.push_back(std::this_thread::get_id()); });

    std::thread poster([&] { center.post(QStringLiteral("Ping")); });
    // Joining first guarantees that the post has been made, so the empty list below shows a
    // waiting delivery and not a slow thread.
    poster.join();
    EXPECT_TRUE(deliveredOn.empty()) << "delivered before the main executor ran";

    mainLoop.run();
    ASSERT_EQ(deliveredOn.size(), 1u);
    EXPECT_EQ(deliveredOn.front(), std::this_thread::get_id());
}

TEST_F(NotificationCenterTest, APostOnTheMainExecutorDeliversBeforePostReturns)
{
    int delivered = 0;
    auto token = center.addObserver(QStringLiteral("Ping"), nullptr, [&](const Notification&) { ++delivered; });
    // Starts at -1 to tell the outcomes apart: it stays -1 if the handler never ran, becomes 0 if
    // delivery was put off and 1 if it happened inside post.
    int deliveredWhenPostReturned = -1;
    asio::post(mainLoop, [&] {
        center.post(QStringLiteral("Ping"));
        deliveredWhenPostReturned = delivered;
    });
    mainLoop.run();
    EXPECT_EQ(deliveredWhenPostReturned, 1);
}

TEST_F(NotificationCenterTest, MatchesNameAndSender)
{
    // Senders are told apart by address, so two variables with the same value still count as
    // different senders.
    const int senderA = 0;
    const int senderB = 0;
    struct Case {
        const char* observedName;
        const void* observedSender;
        const char* postedName;
        const void* postedSender;
        bool delivered;
    };
    // A null observed sender accepts whatever sender is posted, null included, while a given
    // sender accepts only itself. Names are compared with case, so "ping" does not reach "Ping".
    const Case cases[] = {
        {"Ping", nullptr, "Ping", &senderA, true},
        {"Ping", nullptr, "Ping", nullptr, true},
        {"Ping", &senderA, "Ping", &senderA, true},
        {"Ping", &senderA, "Ping", &senderB, false},
        {"Ping", &senderA, "Ping", nullptr, false},
        {"Ping", nullptr, "Pong", nullptr, false},
        {"Ping", nullptr, "ping", nullptr, false},
    };
    for (const auto& testCase : cases) {
        // Begins as an address that no row posts, so a delivery that failed to pass the sender on
        // could not be mistaken for a null sender.
        const void* receivedObject = &cases;
        int delivered = 0;
        auto token = center.addObserver(QString::fromLatin1(testCase.observedName), testCase.observedSender,
                                        [&](const Notification& notification) {
                                            ++delivered;
                                            receivedObject = notification.object;
                                        });
        center.post(QString::fromLatin1(testCase.postedName), testCase.postedSender);
        // Once run has finished its work the io_context counts as stopped, and without restart the
        // next run would return without delivering.
        mainLoop.restart();
        mainLoop.run();
        EXPECT_EQ(delivered, testCase.delivered ? 1 : 0)
            << testCase.observedName << " observed, " << testCase.postedName << " posted";
        if (testCase.delivered) {
            EXPECT_EQ(receivedObject, testCase.postedSender);
        }
    }
}

TEST_F(NotificationCenterTest, ARemovedObserverMissesPostsAlreadyQueued)
{
    int delivered = 0;
    auto token = center.addObserver(QStringLiteral("Ping"), nullptr, [&](const Notification&) { ++delivered; });
    center.post(QStringLiteral("Ping"));
    // Reset between the post and the run, while the delivery is still waiting.
    token.reset();
    mainLoop.run();
    EXPECT_EQ(delivered, 0);
}

TEST_F(NotificationCenterTest, AnObserverMayRemoveItselfAndAnotherWhileBeingCalled)
{
    int firstCalls = 0;
    int secondCalls = 0;
    // Declared ahead of the first observer so that its callback can capture this token, which is
    // filled in afterwards.
    ObservationToken second;
    ObservationToken first = center.addObserver(QStringLiteral("Ping"), nullptr, [&](const Notification&) {
        ++firstCalls;
        first.reset();
        second.reset();
    });
    second = center.addObserver(QStringLiteral("Ping"), nullptr, [&](const Notification&) { ++secondCalls; });

    // The first delivery calls the first observer, which removes both. The second observer is then
    // skipped within that same delivery, and the second post finds nobody, hence 1 and 0 calls.
    center.post(QStringLiteral("Ping"));
    center.post(QStringLiteral("Ping"));
    mainLoop.run();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(NotificationCenterTest, ObserversRegisteredAfterAPostDoNotReceiveIt)
{
    // Still waiting when the observer is added, so this shows that recipients depend on
    // registration at the time of the post and not of the delivery.
    center.post(QStringLiteral("Ping"));
    int delivered = 0;
    auto token = center.addObserver(QStringLiteral("Ping"), nullptr, [&](const Notification&) { ++delivered; });
    mainLoop.run();
    EXPECT_EQ(delivered, 0);
}

} // namespace
} // namespace sorvan::platform
