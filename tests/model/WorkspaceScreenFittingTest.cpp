/*
 * Checks, mostly through tables of worked numbers, how a saved tree of splits becomes window
 * frames inside a screen area. A tree, an area and per-window minimum sizes go in; the resulting
 * frames are compared as one line of text. The later tests cover what surrounds that step:
 * refusing an area that is too small and wording the refusal, judging whether frames fit without
 * overlapping, and asking for less when a window came out larger than requested. Not-a-number,
 * infinite and huge inputs are included because ordinary comparisons and integer conversions go
 * wrong on them.
 */
#include "LayoutDescription.h"

#include "localisation/ArgumentText.h"
#include "model/WorkspaceLayoutNodeGeometry.h"
#include "model/WorkspaceScreenFitting.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace sorvan {
namespace {

using namespace sorvan::testkit;
using namespace sorvan::WorkspaceScreenFitting;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

WorkspaceLayoutNodeDefinition member(const QUuid& id)
{
    return WorkspaceLayoutNodeDefinition::member(id);
}

// The split gets a new random identifier on each call, so two trees built alike are not
// interchangeable by id. The tests compare frames and sizes, which do not depend on it.
WorkspaceLayoutNodeDefinition savedSplit(WorkspaceAxis axis, double ratio, WorkspaceLayoutNodeDefinition first,
                                         WorkspaceLayoutNodeDefinition second)
{
    return WorkspaceLayoutNodeDefinition::split(QUuid::createUuid(), axis, ratio, std::move(first), std::move(second));
}

const WorkspaceLayoutNodeDefinition twoColumns =
    savedSplit(WorkspaceAxis::columns, 0.5, member(A), member(B));

struct FramesCase {
    const char* name;
    WorkspaceLayoutNodeDefinition root;
    WorkspaceRect area;
    WorkspaceSizeTable minimums;
    std::string frames;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. A failure then shows the case name instead of the bytes of the struct.
void PrintTo(const FramesCase& c, std::ostream* os)
{
    *os << c.name;
}

class SavedLayoutFrames : public ::testing::TestWithParam<FramesCase> {};

TEST_P(SavedLayoutFrames, RoundTheFirstExtentAndKeepTheMinimums)
{
    const auto& c = GetParam();
    // Comparing the description checks the order of the leaves as well as each origin and size.
    EXPECT_EQ(describe(frames(c.root, c.area, c.minimums)), c.frames);
}

// The y axis points up, so the first child of a rows split has the larger y: 600 × 0.25 gives a
// height of 150, placed at 50 + 450 = 500. In the nested case 601 × 0.5 = 300.5 rounds to 301 for
// B, and C takes the remaining 300, so no unit is lost or counted twice.
INSTANTIATE_TEST_SUITE_P(
    Table, SavedLayoutFrames,
    ::testing::Values(
        // 500.5 rounds away from zero.
        FramesCase{"an odd width rounds up", twoColumns, {0, 0, 1001, 800}, {}, "A(0 0 501 800) B(501 0 500 800)"},
        // 501 is raised to 600, then lowered to 1001 − 450: the area is too small, and the
        // second child keeps its minimum.
        FramesCase{"the second minimum wins", twoColumns, {0, 0, 1001, 800}, {{A, {600, 0}}, {B, {450, 0}}},
                   "A(0 0 551 800) B(551 0 450 800)"},
        FramesCase{"rows put the first on top",
                   savedSplit(WorkspaceAxis::rows, 0.25, member(A), member(B)), {100, 50, 800, 600}, {},
                   "A(100 500 800 150) B(100 50 800 450)"},
        // A rounded-up minimum of 221 raises the top's 150.
        FramesCase{"minimums round up",
                   savedSplit(WorkspaceAxis::rows, 0.25, member(A), member(B)), {100, 50, 800, 600},
                   {{A, {399.2, 220.4}}}, "A(100 429 800 221) B(100 50 800 379)"},
        FramesCase{"nested leaves come depth-first",
                   savedSplit(WorkspaceAxis::columns, 0.5, member(A),
                              savedSplit(WorkspaceAxis::rows, 0.5, member(B), member(C))),
                   {0, 0, 1000, 601}, {}, "A(0 0 500 601) B(500 300 500 301) C(500 0 500 300)"}));

TEST(SavedLayoutMinimumSize, RoundsEachLeafUpAndAddsAlongTheAxis)
{
    const auto tree = savedSplit(WorkspaceAxis::columns, 0.5, member(A),
                                 savedSplit(WorkspaceAxis::rows, 0.5, member(B), member(C)));
    EXPECT_EQ(minimumSize(member(A), {{A, {399.2, 220.4}}}), (WorkspaceSize{400, 221}));
    // A leaf without an entry in the table counts as zero in both directions.
    EXPECT_EQ(minimumSize(member(A), {}), (WorkspaceSize{0, 0}));
    // B and C stacked: max(300, 200) × (100 + 50); beside A: 400 + 300 wide, max(221, 150) high.
    EXPECT_EQ(minimumSize(tree, {{A, {399.2, 220.4}}, {B, {300, 100}}, {C, {199.5, 49.1}}}), (WorkspaceSize{700, 221}));
}

TEST(FittedFrames, RefusesAnAreaSmallerThanTheMinimumAndAcceptsAnEqualOne)
{
    // Side by side these need 600 + 450 = 1050 in width and nothing in height.
    const WorkspaceSizeTable minimums{{A, {600, 0}}, {B, {450, 0}}};
    try {
        fittedFrames(twoColumns, {0, 0, 1001, 800}, minimums);
        // FAIL leaves the test at once, so the checks after the try block run only when the
        // refusal came.
        FAIL() << "expected InsufficientSpace";
    } catch (const InsufficientSpace& error) {
        // The error carries the required size first and the available size second; the required
        // height is 0 because no leaf asks for one.
        EXPECT_EQ(error, InsufficientSpace({1050, 0}, {1001, 800}));
    }
    // Half of 1050 is 525, which is raised to 600 and leaves exactly 450 for B, so both minimums
    // are met with nothing to spare.
    EXPECT_EQ(describe(fittedFrames(twoColumns, {0, 0, 1050, 800}, minimums)), "A(0 0 600 800) B(600 0 450 800)");
    // Each ordered comparison with NaN is false, so a plain "smaller than" test would let this
    // width through. It has to be refused like a width that is too small.
    EXPECT_THROW(fittedFrames(twoColumns, {0, 0, nan, 800}, minimums), InsufficientSpace);
}

struct DescriptionCase {
    const char* name;
    WorkspaceSize required;
    QString key;
    QStringList arguments;
};

void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class InsufficientSpaceText : public ::testing::TestWithParam<DescriptionCase> {};

// Rounding in opposite directions keeps the message from understating the shortage: 800.2 needed
// reads 801, while 799.9 available reads 799. A required extent of 0 is left out together with its
// available counterpart, which also selects a different message key.
TEST_P(InsufficientSpaceText, RoundsRequiredUpAndAvailableDownAndNeverNamesAZeroExtent)
{
    const DescriptionCase& c = GetParam();
    const L10n::Message message = InsufficientSpace(c.required, {799.9, 500}).localizedDescription();
    EXPECT_EQ(message.key, c.key);
    EXPECT_EQ(message.arguments, c.arguments);
}

// The function at the end turns each case name into part of the test name, so these names must be
// unique and free of spaces, unlike those in the tables that have no such function.
INSTANTIATE_TEST_SUITE_P(
    Table, InsufficientSpaceText,
    ::testing::Values(
        DescriptionCase{"BothExtents", {800.2, 600},
                        QStringLiteral("窗口当前接受的尺寸需要 %1$@ × %2$@，屏幕可用区域为 %3$@ × %4$@，本次无法同时排入且避免重叠。"),
                        {"801", "600", "799", "500"}},
        DescriptionCase{"WidthOnly", {1740, 0},
                        QStringLiteral("窗口当前接受的宽度需要 %1$@，屏幕可用宽度为 %2$@，本次无法同时排入且避免重叠。"),
                        {"1740", "799"}},
        DescriptionCase{"HeightOnly", {0, 500.5},
                        QStringLiteral("窗口当前接受的高度需要 %1$@，屏幕可用高度为 %2$@，本次无法同时排入且避免重叠。"),
                        {"501", "500"}}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.name); });

// Infinity, NaN and 1e300 have no integer value to round to, so their text is expected to be that
// of the double itself. Four arguments also show that neither infinity nor NaN is treated as a
// zero extent.
TEST(InsufficientSpace, DoesNotFailOnSizesThatAreNotFinite)
{
    const L10n::Message message = InsufficientSpace({inf, nan}, {-inf, 1e300}).localizedDescription();
    EXPECT_EQ(message.arguments,
              (QStringList{L10n::doubleText(inf), L10n::doubleText(nan), L10n::doubleText(-inf), L10n::doubleText(1e300)}));
}

struct FitCase {
    const char* name;
    std::vector<WorkspaceRect> frames;
    bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class FramesFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(FramesFit, WithinTheAreaWithoutOverlap)
{
    const auto& c = GetParam();
    EXPECT_EQ(framesFit(c.frames, {0, 0, 1000, 800}), c.fits);
}

// The slack lies between 0.0005 and 0.002 and applies to lengths, not to areas: the accepted
// overlap of 0.0005 × 50 still covers 0.025. The three-frame case needs a comparison of every
// pair, since the last frame spans 200 to 250 on both axes, inside the first but clear of the
// second.
INSTANTIATE_TEST_SUITE_P(
    Table, FramesFit,
    ::testing::Values(FitCase{"no frames", {}, true},
                      FitCase{"a shared edge", {{0, 0, 500, 800}, {500, 0, 500, 800}}, true},
                      FitCase{"overlapping by 0.002 x 50", {{0, 0, 500.002, 50}, {500, 0, 500, 800}}, false},
                      FitCase{"overlapping by 0.0005 x 50", {{0, 0, 500.0005, 50}, {500, 0, 500, 800}}, true},
                      FitCase{"0.0005 beyond the right edge", {{500, 0, 500.0005, 800}}, true},
                      FitCase{"0.002 beyond the right edge", {{500, 0, 500.002, 800}}, false},
                      FitCase{"below the area", {{0, -1, 100, 100}}, false},
                      FitCase{"an empty frame", {{0, 0, 0, 100}}, false},
                      FitCase{"a frame that is not a number", {{nan, 0, 100, 100}}, false},
                      FitCase{"the last of three overlaps the first",
                              {{0, 0, 300, 300}, {300, 0, 300, 300}, {200, 200, 50, 50}}, false}));

// A NaN width gives no right edge to compare with, so even a small frame at the origin must be
// refused.
TEST(FramesFit, AnAreaThatIsNotANumberHoldsNothing)
{
    EXPECT_FALSE(framesFit(std::vector<WorkspaceRect>{{0, 0, 10, 10}}, {0, 0, nan, 800}));
}

struct CompensationCase {
    const char* name;
    int attempt;
    double requested;
    double actual;
    double expected;
};

void PrintTo(const CompensationCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompensatedRequest : public ::testing::TestWithParam<CompensationCase> {};

// The expected extent is the requested one minus the overshoot times 2 to the power of the
// attempt, with a floor of 1. For attempt 2, 500 − 10 × 4 = 460; for attempt 1 with 10 requested
// and 30 received, 10 − 20 × 2 = −30 becomes 1. A window that came out smaller keeps its actual
// extent.
TEST_P(CompensatedRequest, AsksLessByTheOvershootDoubledPerAttempt)
{
    const auto& c = GetParam();
    // The same extents on both axes, so each case checks the width and the height alike.
    const WorkspaceRect requested{30, 40, c.requested, c.requested};
    // The origin differs from the requested one on purpose: the result must keep 30, 40 and not
    // follow the window.
    const WorkspaceRect actual{33, 45, c.actual, c.actual};
    // The two wrapper types keep rectangles of the same type from being swapped unnoticed.
    const WorkspaceRect result = compensatedRequest(c.attempt, Requested{requested}, Actual{actual});
    EXPECT_EQ(result, WorkspaceRect(30, 40, c.expected, c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompensatedRequest,
    ::testing::Values(CompensationCase{"attempt 0", 0, 500, 510, 490}, CompensationCase{"attempt 2", 2, 500, 510, 460},
                      CompensationCase{"never below 1 pt", 1, 10, 30, 1},
                      CompensationCase{"a smaller window keeps its size", 0, 500, 480, 480},
                      CompensationCase{"an exact window keeps its size", 3, 500, 500, 500},
                      // 2^5000 is no integer; in floating point it is infinite and asks for 1 pt.
                      CompensationCase{"a huge attempt", 5000, 500, 510, 1},
                      CompensationCase{"the largest attempt", INT_MAX, 500, 500.5, 1}));

TEST(CompensatedRequest, OnlyTheGrownDimensionIsCompensated)
{
    const WorkspaceRect result =
        compensatedRequest(1, Requested{WorkspaceRect{0, 0, 500, 400}}, Actual{WorkspaceRect{5, 5, 520, 380}});
    // The width overshoots by 20, doubled once for attempt 1: 500 − 40 = 460. The height fell
    // short of 400, so its actual 380 is taken.
    EXPECT_EQ(result, WorkspaceRect(0, 0, 460, 380));
}

} // namespace
} // namespace sorvan
