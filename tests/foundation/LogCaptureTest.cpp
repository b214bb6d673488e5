/*
 * Exercises LogCapture as a scoped replacement for Qt's message handler. Each test logs through
 * the ordinary log functions and reads the lines back by category, while a do-nothing handler
 * installed beforehand shows whether the capture put the previous one back. Nesting, out-of-order
 * ending and logging from several threads are covered.
 */
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <thread>
#include <vector>

namespace sorvan {
namespace {

void recordingHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

TEST(LogCapture, RestoresTheHandlerItReplaced)
{
    const QtMessageHandler original = qInstallMessageHandler(&recordingHandler);
    {
        LogCapture capture;
        logInfo(lcSettings(), "inside");
        EXPECT_EQ(capture.texts(lcSettings()), QStringList{"inside"});
    }
    // qInstallMessageHandler returns the handler it replaces, so this one call both puts the
    // original back and tells which handler the capture left behind.
    EXPECT_EQ(qInstallMessageHandler(original), &recordingHandler);
}

TEST(LogCapture, NewestCaptureRecordsAndTheOuterResumesAfterIt)
{
    LogCapture outer;
    logInfo(lcBranding(), "first");
    {
        LogCapture inner;
        logInfo(lcBranding(), "second");
        EXPECT_EQ(inner.texts(lcBranding()), QStringList{"second"});
    }
    logInfo(lcBranding(), "third");
    EXPECT_EQ(outer.texts(lcBranding()), (QStringList{"first", "third"}));

    outer.clear();
    EXPECT_TRUE(outer.records().empty());
}

TEST(LogCapture, CapturesOutOfOrderEndWithoutLosingTheOriginalHandler)
{
    const QtMessageHandler original = qInstallMessageHandler(&recordingHandler);
    auto first = std::make_unique<LogCapture>();
    auto second = std::make_unique<LogCapture>(LogPrivacy::reveal);
    // The older capture ends first, an order nested scopes cannot give, hence the pointers. The
    // newer one must go on recording and revealing.
    first.reset();
    EXPECT_TRUE(logRevealsPrivateValues());
    logInfo(lcSettings(), "kept");
    EXPECT_EQ(second->texts(lcSettings()), QStringList{"kept"});
    second.reset();
    EXPECT_FALSE(logRevealsPrivateValues());
    EXPECT_EQ(qInstallMessageHandler(original), &recordingHandler);
}

TEST(LogCapture, RecordsLinesFromSeveralThreads)
{
    LogCapture capture;
    constexpr int threadCount = 4;
    constexpr int linesPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < linesPerThread; ++i)
                logInfo(lcWindowNotifications(), "thread=%1 line=%2", t, i);
        });
    }
    // Joining first ensures that all 4 * 200 = 800 lines were logged before they are counted.
    for (auto& thread : threads)
        thread.join();

    const QStringList texts = capture.texts(lcWindowNotifications());
    ASSERT_EQ(texts.size(), threadCount * linesPerThread);
    for (int t = 0; t < threadCount; ++t)
        EXPECT_TRUE(texts.contains(QStringLiteral("thread=%1 line=%2").arg(t).arg(linesPerThread - 1)));
}

} // namespace
} // namespace sorvan
