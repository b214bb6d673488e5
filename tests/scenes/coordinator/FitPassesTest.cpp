#include "ApplySceneTest.h"

#include "foundation/LogCapture.h"
#include "scenes/coordinator/WorkspaceApplyFrames.h"

#include <QRegularExpression>

#include <stdexcept>

namespace sorvan::test {
namespace {

Task<void> passes()
{
    co_return;
}

Task<void> refuses()
{
    throw WorkspaceLifecycleError::unavailable(QStringLiteral("refused"));
    co_return;
}

// Two members in columns of 720 × 875 on display 1 (visible frame 1440 × 875 under the menu
// bar); each case sets where their windows are, as placement frames, and how they behave.
struct FitCase {
    std::string name;
    std::function<void(class FitPasses&)> arrange;
    std::optional<QString> failure;  // the one text expected; none: fitted
    int passLines = 0;               // "fit pass" log lines
    bool refuseRevalidation = false;
    std::optional<double> firstWidth{};  // member 0's window at the end
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class FitPasses : public ApplySceneTest, public ::testing::WithParamInterface<FitCase> {
protected:
    void SetUp() override
    {
        ApplySceneTest::SetUp();
        makeScene(2);
        resolved = target();
        tiles = layoutTileFrames(definition.layout.root, resolved.visibleFrame);
        for (std::size_t i = 0; i < members.size(); ++i) {
            arranged.push_back({definition.members[i], token(members[i].app, members[i].window)});
        }
    }

public:
    // Puts member i's window at `frame` (placement coordinates) and observes it there; `before`:
    // where it was when the apply first asked it to move.
    void place(std::size_t i, const WorkspaceRect& frame, std::optional<WorkspaceSize> minimum = std::nullopt,
               std::optional<WorkspaceRect> before = std::nullopt)
    {
        sim().desktop().updateWindow(members[i].window.number, [&](sim::SimWindow& w) {
            w.bounds = frame;
            w.minimumSize = minimum;
        });
        observed[definition.members[i].memberID] = frame;
        if (before) {
            framesBeforePlacing[definition.members[i].memberID] = *before;
        }
    }
    void growAtEveryWrite(std::size_t i, WorkspaceSize growth)
    {
        sim::SimFrameBehaviour behaviour;
        behaviour.sizeGrowthPerWrite = growth;
        sim().desktop().setFrameBehaviour(members[i].window.number, behaviour);
    }
    void fail(std::size_t i)
    {
        observed[definition.members[i].memberID] = std::make_exception_ptr(std::runtime_error("placement failed"));
    }

    WorkspaceSceneTarget resolved;
    std::map<QUuid, WorkspaceRect> tiles;
    std::vector<WorkspaceApplyAssignment> arranged;
    std::map<QUuid, WorkspaceObservedFrame> observed;
    std::map<QUuid, WorkspaceRect> framesBeforePlacing;
    std::vector<WorkspaceMinimumSizeDefinition> savedMinimums;
};

TEST_P(FitPasses, EndFittedOrWithOneText)
{
    const FitCase& c = GetParam();
    c.arrange(*this);
    const std::vector<WorkspaceRect> before{frameOf(0), frameOf(1)};
    int revalidations = 0;
    const bool refuse = c.refuseRevalidation;
    LogCapture log;

    const WorkspaceFitResult result = run(coordinator->fitPasses(
        {definition.layout.root, arranged, tiles, observed,
         [&revalidations, refuse](WorkspaceWindowID) {
             ++revalidations;
             return refuse ? refuses() : passes();
         },
         resolved.visibleFrame, resolved.primaryDisplayHeight, framesBeforePlacing, savedMinimums}));

    EXPECT_EQ(result.fitFailures, c.failure ? std::vector<QString>{*c.failure} : std::vector<QString>{});
    EXPECT_EQ(log.texts(lcWorkspaceApply()).filter(QRegularExpression(QStringLiteral("^fit pass="))).size(), c.passLines);
    if (c.passLines == 0) {
        EXPECT_EQ(revalidations, 0);
        EXPECT_EQ(frameOf(0), before[0]);
        EXPECT_EQ(frameOf(1), before[1]);
    }
    // What the result holds for each window is where it is.
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto entry = result.observedFrames.find(definition.members[i].memberID);
        const auto* frame = entry == result.observedFrames.end() ? nullptr : std::get_if<WorkspaceRect>(&entry->second);
        if (frame) {
            EXPECT_EQ(*frame, frameOf(i)) << "member " << i;
        }
    }
    if (c.firstWidth) {
        EXPECT_EQ(frameOf(0).width(), *c.firstWidth);
    }
    if (c.refuseRevalidation) {
        EXPECT_TRUE(std::holds_alternative<std::exception_ptr>(result.observedFrames.at(definition.members[0].memberID)))
            << "the member stopped holds the error";
        EXPECT_EQ(frameOf(0), before[0]);
    }
}

const QString overlapStays = QStringLiteral("App 没有接受调整后的窗口位置，本次未能消除重叠或屏幕外溢。");

INSTANTIATE_TEST_SUITE_P(
    Cases, FitPasses,
    ::testing::Values(
        FitCase{"NothingObserved", [](FitPasses&) {}, std::nullopt, 0},
        FitCase{"LargerThanTheirTilesButFitting",
                [](FitPasses& t) {
                    t.place(0, {0, 25, 800, 875});
                    t.place(1, {800, 25, 640, 875});
                },
                std::nullopt, 0},
        FitCase{"OverhangingByAThousandthOfAPoint",
                [](FitPasses& t) {
                    t.place(0, {-0.001, 25, 720, 875});
                    t.place(1, {720, 25, 720.001, 875});
                },
                std::nullopt, 0},
        FitCase{"AFailedObservationIsNeverMoved",
                [](FitPasses& t) {
                    t.fail(0);
                    t.place(1, {720, 25, 720, 875});
                },
                std::nullopt, 0},
        FitCase{"OverlapWithinTheTilesSizesEndsWhenReTilingChangesNothing",
                [](FitPasses& t) {
                    t.place(0, {0, 25, 720, 875});
                    t.place(1, {600, 25, 720, 875});
                },
                overlapStays, 1},
        FitCase{"AWindowWiderThanTheScreenEndsAfterSixPassesOnInsufficientSpace",
                [](FitPasses& t) {
                    // It grew from 300 pt when asked for its tile: its application answered.
                    t.place(0, {0, 25, 1500, 875}, WorkspaceSize{1500, 0}, WorkspaceRect{100, 120, 300, 200});
                    t.place(1, {720, 25, 720, 875});
                },
                QStringLiteral("窗口当前接受的宽度需要 1500，屏幕可用宽度为 1440，本次无法同时排入且避免重叠。"), 6},
        FitCase{"AWindowStillAtItsFormerSizeIsNotLearnedFrom",
                [](FitPasses& t) {
                    // Moved, but still as large as before it was asked for its tile: the
                    // application has not answered; its size is no minimum of the tile.
                    t.place(0, {0, 25, 720, 875});
                    t.place(1, {720, 25, 1100, 760}, WorkspaceSize{1100, 0}, WorkspaceRect{80, 60, 1100, 760});
                },
                overlapStays, 1},
        FitCase{"AShrinkRequestKeepsTheTilesSavedMinimum",
                [](FitPasses& t) {
                    t.savedMinimums = {{t.leaf(0), 700, 0}};
                    t.place(0, {0, 25, 900, 875}, std::nullopt, WorkspaceRect{100, 120, 300, 200});
                    t.place(1, {720, 25, 720, 875});
                },
                std::nullopt, 1, false, 700.0},
        FitCase{"AWindowStillGrowingEndsAtThePassLimit",
                [](FitPasses& t) {
                    // Its application lands every resize 12 pt wider beyond what it was asked
                    // than the one before: each pass learns a wider minimum that still fits the
                    // screen, re-tiles, and the window outgrows its new tile again.
                    t.place(0, {0, 25, 720, 875});
                    t.place(1, {720, 25, 721, 875}, std::nullopt, WorkspaceRect{100, 120, 300, 200});
                    t.growAtEveryWrite(1, {2, 0});
                },
                QStringLiteral("App 的实际尺寸仍在变化，本次未能在屏幕范围内完成无重叠排列。"), 18},
        FitCase{"AFailedRevalidationStopsBeforeTheFirstMove",
                [](FitPasses& t) {
                    t.place(0, {0, 25, 900, 875}, WorkspaceSize{900, 0});
                    t.place(1, {720, 25, 720, 875});
                },
                QStringLiteral("app0：Scene 功能暂不可用：refused；已停止后续排列"), 1, true}),
    CaseName());

} // namespace
} // namespace sorvan::test
