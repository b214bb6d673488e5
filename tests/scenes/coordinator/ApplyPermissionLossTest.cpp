// The accessibility permission turned off while a Scene of two members is applied, at each
// stage: the apply counts what it placed, names each member it left out once, and says once
// why and where to allow it.
#include "ApplySceneTest.h"

#include <QStringList>

#include <functional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

using State = WorkspaceApplyPaneState;

const QString needed = QStringLiteral("Sorvan 需要辅助功能权限，才能识别、排列和切换应用窗口。");
const QString whereToAllow = QStringLiteral("在系统设置 → 隐私与安全性 → 辅助功能中开启。");

struct LossCase {
    std::string name;
    // When the switch goes off: before the apply (none), at a progress text, or at a pane state
    // of the first member.
    std::optional<QString> atProgress;
    std::optional<State> atFirstPane;
    int placed;
    QString notArranged;  // the line naming the members left out; none when it placed both
};

void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyPermissionLoss : public ApplySceneTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(ApplyPermissionLoss, CountsWhatItPlacedAndSaysThePermissionOnce)
{
    const LossCase& c = GetParam();
    makeScene(2);
    bool off = false;
    const auto switchOff = [&] {
        if (!off)
            sim().desktop().setAccessibilityTrusted(false);
        off = true;
    };
    if (!c.atProgress && !c.atFirstPane)
        switchOff();
    onProgress = [&](const QString& text) {
        if (c.atProgress && text == *c.atProgress)
            switchOff();
    };
    onPaneState = [&](const QUuid& tile, State state) {
        if (c.atFirstPane && tile == leaf(0) && state == *c.atFirstPane)
            switchOff();
    };

    const std::vector<QString> failures = apply();

    QStringList expected;
    if (c.placed > 0)
        expected << QStringLiteral("本次已排列 %1/2 个成员；已执行的窗口保持实际状态。").arg(c.placed);
    if (!c.notArranged.isEmpty())
        expected << c.notArranged;
    expected << needed << whereToAllow;
    const QStringList lines(failures.begin(), failures.end());
    EXPECT_EQ(lines, expected) << "each member once, the permission once, no step of window control";
    const QString joined = lines.join(QStringLiteral("；"));
    EXPECT_EQ(coordinator->status(definition.workspaceID),
              c.placed == 0 ? WorkspaceRuntimeStatus::blocked(joined) : WorkspaceRuntimeStatus::partial(joined));
    const std::vector<WorkspaceRect> tiles = tilesAsWindowFrames();
    EXPECT_EQ(frameOf(0) == tiles[0], c.placed >= 1) << "the count is what is in its tile";
    EXPECT_EQ(frameOf(1) == tiles[1], c.placed == 2);
    EXPECT_FALSE(stored().appliedLayout);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ApplyPermissionLoss,
    ::testing::Values(
        LossCase{"BeforeTheApply", std::nullopt, std::nullopt, 0,
                 QStringLiteral("未排列：com.example.app0和com.example.app1。")},
        LossCase{"AsTheDesktopsAreChecked", QStringLiteral("正在检查所有成员的屏幕和桌面…"), std::nullopt, 0,
                 QStringLiteral("未排列：com.example.app0和com.example.app1。")},
        LossCase{"AsTheFirstIsArranged", std::nullopt, State::arranging, 0,
                 QStringLiteral("未排列：com.example.app0和com.example.app1。")},
        LossCase{"AfterTheFirstIsPlaced", std::nullopt, State::verifying, 1,
                 QStringLiteral("未排列：com.example.app1。")},
        LossCase{"WhileVerifying", std::nullopt, State::arranged, 2, QString()}),
    CaseName());

} // namespace
} // namespace sorvan::test
