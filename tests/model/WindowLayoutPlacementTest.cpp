/*
 * Tests the course of a window layout placement that succeeds: an initial reading, a move that
 * makes room, a resize, a move to the aligned origin and a final check, where steps that aren't
 * needed are left out. A wait ends after five settled readings with four pauses between them, and
 * the expected counts follow from that. The writes, calls and records collected by a
 * FakeLayoutWindow on a VirtualLoop are compared with the expected ones.
 */
#include "FakeLayoutWindow.h"

#include "foundation/VirtualLoop.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace sorvan {
namespace {

using namespace std::chrono_literals;
using testing::FakeLayoutWindow;
using testing::makePlacement;

QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

QString rect(const WorkspaceRect& frame)
{
    return L10n::argumentText(frame);
}

// A reading in which both sources report the same frame, as they do for a settled window.
QString observation(const WorkspaceRect& frame)
{
    return WindowLayoutObservation{frame, frame}.logDescription();
}

std::shared_ptr<FakeLayoutWindow> windowAt(const WorkspaceRect& frame)
{
    auto window = std::make_shared<FakeLayoutWindow>();
    window->frame = frame;
    return window;
}

TEST(WindowLayoutObservation, LogTextNamesBothFrames)
{
    const WindowLayoutObservation reading{{0, 25, 401, 575}, {0.5, 25, 400.5, 575}};
    EXPECT_EQ(reading.logDescription(), QStringLiteral("AX=(0.0, 25.0, 401.0, 575.0), WindowServer=(0.5, 25.0, 400.5, 575.0)"));
}

// One initial reading and five in the final check make 6, and four pauses of 25 ms make 100 ms.
// The 721 in the second row comes from the boundary 1441 / 2 = 720.5, which is rounded up.
TEST(WindowLayoutPlacement, AWindowAlreadyInPlaceIsOnlyReadAndVerified)
{
    struct Row {
        const char* name;
        WorkspaceRect available;
        WorkspaceRect window;
    };
    const Row rows[]{
        {"at its cell", {0, 25, 1440, 875}, {0, 25, 720, 875}},
        // Requested width 721; 6 pt short counts as reached, and the window is aligned by
        // the width it has.
        {"6 pt narrower than its cell", {0, 0, 1441, 900}, {0, 0, 715, 900}},
    };
    const WindowLayoutSelection leftHalf{WindowLayoutTemplate::twoColumns, 0};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VirtualLoop loop;
        auto window = windowAt(row.window);
        const WindowLayoutPlacement placement = makePlacement(window, loop.clock(), leftHalf, row.available);

        const WorkspaceRect result = loop.runTask(placement.run());

        EXPECT_EQ(result, row.window);
        EXPECT_EQ(window->writes(), QStringList());
        EXPECT_EQ(window->reads, 1 + 5);
        EXPECT_EQ(window->pauses, 4);
        EXPECT_EQ(loop.clock().elapsed(), 100ms);
        // The requested frame is the cell, the aligned one has the size of the window; in the
        // second row they are 721 and 715 pt wide.
        EXPECT_EQ(window->records,
                  (QStringList{
                      QStringLiteral("phase=initial requested=") + rect(placement.requested) + " " + observation(row.window),
                      QStringLiteral("phase=") + text("核验最终布局") + " expected=Optional(" + rect(row.window) + ") "
                          + observation(row.window),
                      QStringLiteral("result=verified requested=") + rect(placement.requested) + " aligned="
                          + rect(row.window) + " " + observation(row.window),
                  }));
    }
}

// The two scripted pairs answer the initial reading and the first one of the wait. From then on
// both sources report the real frame, and five such readings end the wait. The window is already
// at the origin, so the resize is the first write.
TEST(WindowLayoutPlacement, WaitsOutARunningAnimationBeforeWriting)
{
    VirtualLoop loop;
    auto window = windowAt({0, 0, 300, 300});
    // Two readings in mid-animation: the window server lags behind.
    window->scripted = {{{0, 0, 300, 300}, {0, 0, 280, 280}}, {{0, 0, 300, 300}, {0, 0, 295, 295}}};
    const WindowLayoutPlacement placement =
        makePlacement(window, loop.clock(), {WindowLayoutTemplate::fullScreen, 0}, {0, 0, 1000, 800});

    const WorkspaceRect result = loop.runTask(placement.run());

    EXPECT_EQ(result, WorkspaceRect(0, 0, 1000, 800));
    // Nothing is written until the first wait has read five identical, agreeing frames.
    const qsizetype firstWrite = window->calls.indexOf(QStringLiteral("resize(1000.0, 800.0)"));
    // indexOf gives -1 for a missing entry, and mid(0, -1) would then return the whole list.
    ASSERT_GE(firstWrite, 0);
    EXPECT_EQ(window->calls.mid(0, firstWrite).count(QStringLiteral("read")), 1 + 1 + 5);
    ASSERT_GE(window->records.size(), 2);
    EXPECT_EQ(window->records[1], QStringLiteral("phase=") + text("等待已有动画") + " expected=nil "
                                      + observation({0, 0, 300, 300}));
}

// Before the resize x can stay at 100, as 100 + 700 is within 1400, while y must go to 900 - 900 =
// 0. The window then keeps 500 x 400, so its final origin is 1400 - 500 = 900 and (900 - 400) / 2
// = 250.
TEST(WindowLayoutPlacement, AlignsAClampedWindowBySizeItKept)
{
    VirtualLoop loop;
    auto window = windowAt({100, 100, 400, 300});
    window->maximumSize = WorkspaceSize{500, 400};
    // The right half of (0, 0, 1400, 900) asks for 700 x 900.
    const WindowLayoutPlacement placement =
        makePlacement(window, loop.clock(), {WindowLayoutTemplate::twoColumns, 1}, {0, 0, 1400, 900});

    const WorkspaceRect result = loop.runTask(placement.run());

    // Up to the top edge so that 900 pt would fit, the resize, then flush right and centred
    // vertically by 500 x 400.
    EXPECT_EQ(window->writes(), (QStringList{"move(100.0, 0.0)", "resize(700.0, 900.0)", "move(900.0, 250.0)"}));
    EXPECT_EQ(result, WorkspaceRect(900, 250, 500, 400));
    EXPECT_EQ(window->reads, 1 + 3 * 5);
    EXPECT_EQ(window->pauses, 3 * 4);
    const QStringList expectedStarts{"phase=initial ", "phase=" + text("准备缩放位置") + " ",
                                     "phase=" + text("等待缩放完成") + " ", "phase=" + text("核验最终布局") + " ",
                                     "result=verified "};
    ASSERT_EQ(window->records.size(), expectedStarts.size());
    for (qsizetype index = 0; index < expectedStarts.size(); ++index)
        EXPECT_TRUE(window->records[index].startsWith(expectedStarts[index])) << window->records[index].toStdString();
    // The resize is still to come, so the expected frame joins the new origin to the old size.
    EXPECT_TRUE(window->records[1].contains(" expected=Optional(" + rect({100, 0, 400, 300}) + ") "));
    EXPECT_TRUE(window->records[4].contains(" aligned=" + rect({900, 250, 500, 400}) + " "));
}

// For a width of 600 the largest origin that fits is 1000 - 600 = 400. From 401 the shift would be
// exactly 1 pt and is skipped; from 401.5 it is 1.5 pt and is made. A width of 1200 gives 1000 -
// 1200 = -200.
TEST(WindowLayoutPlacement, MovesClearOfTheScreenEdgeOnlyWhenTheOriginMustShiftMoreThanOnePoint)
{
    struct Row {
        const char* name;
        WorkspaceRect window;
        WorkspaceRect requested;
        QStringList firstWrites;
    };
    const Row rows[]{
        {"exactly 1.0 pt", {401, 0, 300, 800}, {0, 0, 600, 800}, {"resize(600.0, 800.0)"}},
        {"1.5 pt", {401.5, 0, 300, 800}, {0, 0, 600, 800}, {"move(400.0, 0.0)", "resize(600.0, 800.0)"}},
        {"too far right", {900, 0, 100, 800}, {0, 0, 600, 800}, {"move(400.0, 0.0)", "resize(600.0, 800.0)"}},
        {"left of the screen", {-50, 0, 100, 800}, {0, 0, 300, 800}, {"move(0.0, 0.0)", "resize(300.0, 800.0)"}},
        // Wider than the screen: the far edge wins over the near one.
        {"wider than the screen", {0, 0, 100, 800}, {0, 0, 1200, 800}, {"move(-200.0, 0.0)", "resize(1200.0, 800.0)"}},
    };
    const WorkspaceRect available{0, 0, 1000, 800};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VirtualLoop loop;
        auto window = windowAt(row.window);
        const WindowLayoutPlacement placement =
            makePlacement(window, loop.clock(), {WindowLayoutTemplate::fullScreen, 0}, available, row.requested);

        loop.runTask(placement.run());

        // Compares the leading writes, so a later move that aligns the resized window doesn't
        // matter.
        EXPECT_EQ(window->writes().mid(0, row.firstWrites.size()), row.firstWrites);
    }
}

} // namespace
} // namespace sorvan
