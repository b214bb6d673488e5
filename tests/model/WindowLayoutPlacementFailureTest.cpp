/*
 * Tests how a window layout placement ends when it can't succeed. Each test makes a
 * FakeLayoutWindow misbehave, runs the placement on a VirtualLoop and then inspects the calls and
 * records that the fake collected. A frame that never settles and a window without a size end in
 * PlacementFailed, while an error thrown by the window and a cancellation come out as they are. Of
 * these endings, the unsettled frame is the one that writes a "result=" record.
 */
#include "FakeLayoutWindow.h"

#include "foundation/CancellationError.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace sorvan {
namespace {

using namespace std::chrono_literals;
using testing::FakeLayoutWindow;
using testing::FakeWindowError;
using testing::makePlacement;
using testing::PlacementFailed;

QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

bool anyRecordStartsWith(const FakeLayoutWindow& window, const QString& prefix)
{
    for (const QString& line : window.records) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

// In the phase that fails, all 80 readings are followed by a pause, the last included. That makes
// 80 pauses of 25 ms, or 2 s, and 81 readings with the initial one. Each row spends its pauses in
// a single phase, so the totals are the same for all three.
TEST(WindowLayoutPlacement, GivesUpAfterEightyPausesWhenAFrameNeverSettles)
{
    const WorkspaceRect available{0, 0, 1400, 900};
    const WindowLayoutSelection rightHalf{WindowLayoutTemplate::twoColumns, 1};
    const WorkspaceRect cell{700, 0, 700, 900};
    struct Row {
        const char* name;
        std::function<void(FakeLayoutWindow&)> script;
        const char* phase;
        WorkspaceRect sought; // the expected frame, else the requested one
        QStringList writes;
    };
    // The first row fails before there is an expected frame, so its message reports the requested
    // one. In the other rows the two readings agree at the start and the run gets to the final
    // check. The third window already has the right size, which leaves the move as its single
    // write.
    const Row rows[]{
        {"the two readings differ by 2 pt for good",
         [](FakeLayoutWindow& window) {
             window.frame = {700, 0, 700, 900};
             window.serverOffset = {2, 0};
         },
         "等待已有动画", cell, {}},
        {"the frame changes on every read",
         [](FakeLayoutWindow& window) {
             window.frame = {700, 0, 700, 900};
             window.driftPerRead = 0.25;
         },
         "核验最终布局", cell, {}},
        {"the application ignores the move to the aligned origin",
         [](FakeLayoutWindow& window) {
             window.frame = {0, 0, 700, 900};
             window.ignoresMoves = true;
         },
         "核验最终布局", cell, {"move(700.0, 0.0)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VirtualLoop loop;
        auto window = std::make_shared<FakeLayoutWindow>();
        row.script(*window);
        const WindowLayoutPlacement placement = makePlacement(window, loop.clock(), rightHalf, available);

        try {
            loop.runTask(placement.run());
            // ADD_FAILURE doesn't throw, so the counts below the catch are still checked.
            ADD_FAILURE() << "the placement succeeded";
        } catch (const PlacementFailed& failed) {
            EXPECT_EQ(failed.failure.operation.key, QString::fromUtf8(row.phase));
            EXPECT_EQ(failed.failure.detail.key, QStringLiteral("请求=%1$@；%2$@"));
            // The arguments are indexed next, so a wrong count has to stop the test here.
            ASSERT_EQ(failed.failure.detail.arguments.size(), 2);
            EXPECT_EQ(failed.failure.detail.arguments[0], L10n::argumentText(row.sought));
            EXPECT_TRUE(failed.failure.detail.arguments[1].startsWith(QStringLiteral("AX=")));
            EXPECT_EQ(window->records.last(), QStringLiteral("result=failed phase=") + text(row.phase) + " "
                                                  + L10n::text(failed.failure.detail));
        }
        EXPECT_EQ(window->pauses, 80);
        EXPECT_EQ(window->reads, 1 + 80);
        EXPECT_EQ(window->writes(), row.writes);
        EXPECT_EQ(loop.clock().elapsed(), 80 * 25ms);
    }
}

// After the resize the window reads back with size zero, for which there is no aligned frame. The
// run therefore stops after one write, without a move, and without the closing record that a
// timeout writes.
TEST(WindowLayoutPlacement, FailsToAlignAWindowThatReadsBackWithoutASize)
{
    VirtualLoop loop;
    auto window = std::make_shared<FakeLayoutWindow>();
    window->frame = {0, 0, 300, 300};
    window->collapsesOnResize = true;
    const WindowLayoutPlacement placement =
        makePlacement(window, loop.clock(), {WindowLayoutTemplate::fullScreen, 0}, {0, 0, 1400, 900});

    try {
        loop.runTask(placement.run());
        ADD_FAILURE() << "the placement succeeded";
    } catch (const PlacementFailed& failed) {
        EXPECT_EQ(failed.failure.operation.key, QStringLiteral("计算布局对齐"));
        EXPECT_EQ(failed.failure.detail,
                  L10n::Message(QStringLiteral("请求=%1$@；%2$@"),
                                {L10n::argumentText(WorkspaceRect(0, 0, 1400, 900)),
                                 WindowLayoutObservation{{0, 0, 0, 0}, {0, 0, 0, 0}}.logDescription()}));
    }
    EXPECT_EQ(window->writes(), QStringList{"resize(1400.0, 900.0)"});
    EXPECT_FALSE(anyRecordStartsWith(*window, QStringLiteral("result=")));
}

// From (500, 500) a size of 1400 x 900 would overshoot the available area, so the window is moved
// before it is resized and both failing writes are reached. read#1 is the initial reading; read#4
// falls in the wait after that move.
TEST(WindowLayoutPlacement, PassesOperationErrorsOnUnchangedWithoutAFailureRecord)
{
    for (const QString& failingCall : {QStringLiteral("read#1"), QStringLiteral("read#4"), QStringLiteral("resize#1"),
                                       QStringLiteral("move#1")}) {
        SCOPED_TRACE(failingCall.toStdString());
        VirtualLoop loop;
        auto window = std::make_shared<FakeLayoutWindow>();
        window->frame = {500, 500, 300, 300};
        window->failingCall = failingCall;
        const WindowLayoutPlacement placement =
            makePlacement(window, loop.clock(), {WindowLayoutTemplate::fullScreen, 0}, {0, 0, 1400, 900});

        try {
            loop.runTask(placement.run());
            ADD_FAILURE() << "the placement succeeded";
        } catch (const FakeWindowError& error) {
            EXPECT_EQ(error.call, failingCall);
        }
        EXPECT_FALSE(anyRecordStartsWith(*window, QStringLiteral("result=")));
    }
}

TEST(WindowLayoutPlacement, CancellationDuringAPauseEndsTheRunWithoutAFailureRecord)
{
    VirtualLoop loop;
    auto window = std::make_shared<FakeLayoutWindow>();
    window->frame = {0, 0, 700, 900};
    window->serverOffset = {2, 0}; // never settles, so the run is surely still pausing
    const WindowLayoutPlacement placement =
        makePlacement(window, loop.clock(), {WindowLayoutTemplate::twoColumns, 1}, {0, 0, 1400, 900});

    const TaskHandle<WorkspaceRect> run = spawn(loop.executor(), placement.run());
    // Pauses begin at 0, 25 and 50 ms, so at 60 ms the third is under way and would end at 75 ms.
    loop.runFor(60ms);
    ASSERT_FALSE(run.isFinished());
    const int readsBeforeCancel = window->reads;
    run.cancel();
    // Lets the cancelled task run to its end before its state is read.
    loop.runUntilIdle();

    ASSERT_TRUE(run.isFinished());
    try {
        run.result();
        ADD_FAILURE() << "the placement succeeded";
    } catch (const CancellationError&) {
    }
    EXPECT_EQ(window->pauses, 3);
    // The interrupted pause must not be followed by another reading.
    EXPECT_EQ(window->reads, readsBeforeCancel);
    EXPECT_EQ(window->writes(), QStringList());
    EXPECT_FALSE(anyRecordStartsWith(*window, QStringLiteral("result=")));
}

} // namespace
} // namespace sorvan
