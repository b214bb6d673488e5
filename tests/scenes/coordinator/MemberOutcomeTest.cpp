// What an apply of two members tells when one of them is not arranged: the other is still
// arranged, and each member is named once, in words, with its own reason.
#include "ApplySceneTest.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
using State = WorkspaceApplyPaneState;

const QString app0 = QStringLiteral("com.example.app0");
const QString app1 = QStringLiteral("com.example.app1");
const QString restoreRefused = app0 + QStringLiteral("：窗口仍最小化在程序坞中；请在程序坞中点按它来还原，然后再试一次");
const QString onEveryDesktop =
    app0 + QStringLiteral("：Scene 成员不可用：窗口同时属于 2 个桌面，不能加入固定单桌面的 Scene");

class MemberOutcome;

struct OutcomeCase {
    std::string name;
    // Makes the desktop (and the person) act as the case needs, before the apply.
    std::function<void(MemberOutcome&)> arrange;
    QStringList lines;
    int placed;  // members in their tiles at the end
};

void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

class MemberOutcome : public ApplySceneTest, public ::testing::WithParamInterface<OutcomeCase> {
public:
    sim::SimDesktop& desktop() { return sim().desktop(); }
};

// The first member's window is minimised, and its application never brings it back.
void refuseTheFirstRestore(MemberOutcome& test)
{
    const std::uint32_t window = test.members[0].window.number;
    test.desktop().setWindowMinimized(window, true);
    test.desktop().setWindowPresentation(window, sim::SimWindowPresentation{sim::SimWriteTiming::never()});
}

// The first member's window is minimised, and its application refuses to restore it.
void refuseTheFirstRestoreAtOnce(MemberOutcome& test)
{
    const std::uint32_t window = test.members[0].window.number;
    test.desktop().setWindowMinimized(window, true);
    sim::SimElementScript refusing;
    refusing.writeErrors[platform::AXAttribute::minimized] = platform::AXErrorCode::failure;
    test.desktop().scriptWindowElement(window, refusing);
}

TEST_P(MemberOutcome, NamesEachMemberOnceAndArrangesTheOthers)
{
    const OutcomeCase& c = GetParam();
    makeScene(2);
    c.arrange(*this);

    const std::vector<QString> failures = apply();

    const QStringList lines(failures.begin(), failures.end());
    EXPECT_EQ(lines, c.lines);
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral(" · "))) << "a step of window control: " << line.toStdString();
    const std::vector<WorkspaceRect> tiles = tilesAsWindowFrames();
    int inTiles = 0;
    for (std::size_t i = 0; i < members.size(); ++i)
        inTiles += frameOf(i) == tiles[i] ? 1 : 0;
    EXPECT_EQ(inTiles, c.placed);
    const QString joined = lines.join(QStringLiteral("；"));
    EXPECT_EQ(coordinator->status(definition.workspaceID),
              c.placed == 0 ? WorkspaceRuntimeStatus::blocked(joined) : WorkspaceRuntimeStatus::partial(joined))
        << "a member left out is never shown as applied";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemberOutcome,
    ::testing::Values(
        OutcomeCase{"ARefusedRestore", refuseTheFirstRestore,
                    {QStringLiteral("本次已排列 1/2 个成员；已执行的窗口保持实际状态。"), restoreRefused}, 1},
        OutcomeCase{"ARestoreRefusedAtOnce", refuseTheFirstRestoreAtOnce,
                    {QStringLiteral("本次已排列 1/2 个成员；已执行的窗口保持实际状态。"), restoreRefused}, 1},
        // Not installed: said in words, without the identifier, which only the log has.
        OutcomeCase{"AnApplicationNotInstalled",
                    [](MemberOutcome& test) { test.desktop().terminateProcess(test.members[1].app.pid); },
                    {QStringLiteral("本次已排列 1/2 个成员；已执行的窗口保持实际状态。"),
                     QStringLiteral("这个 Scene 中的一个应用未安装，所以没有打开它。请安装它，或在编辑器中把它从这个 Scene 中移除。")},
                    1},
        OutcomeCase{"AWindowThatLandsLate",
                    [](MemberOutcome& test) {
                        sim::SimFrameBehaviour late;
                        late.position = sim::SimWriteTiming::afterTime(2s);
                        test.desktop().setFrameBehaviour(test.members[1].window.number, late);
                    },
                    {QStringLiteral("本次已排列 1/2 个成员；已执行的窗口保持实际状态。"),
                     QStringLiteral("已请求把 ") + app1
                         + QStringLiteral(" 的窗口放入布局位置，但它还没有到达，可能稍后自行到达；如果没有，再次应用此 Scene 即可放入。")},
                    1},
        OutcomeCase{"AChooserCancelled",
                    [](MemberOutcome& test) {
                        // A second window: the person must choose, and cancels.
                        test.openWindow(test.members[0].app, {600, 300, 300, 200}, 1);
                        test.chooser->answers.push_back(ScriptedWindowChooser::cancel());
                    },
                    {QStringLiteral("本次已排列 1/2 个成员；已执行的窗口保持实际状态。"),
                     app0 + QStringLiteral("：没有为它选择窗口，所以没有排列；再次应用此 Scene 并选择它的一个窗口即可。")},
                    1},
        OutcomeCase{"ThePermissionLostWhileAnotherFailedForItsOwnReason",
                    [](MemberOutcome& test) {
                        // On every desktop at once: it cannot belong to a Scene.
                        test.desktop().setWindowSpaces(test.members[0].window.number, {1, 2});
                        test.onPaneState = [&test](const QUuid& tile, State state) {
                            if (tile == test.leaf(1) && state == State::arranging)
                                test.desktop().setAccessibilityTrusted(false);
                        };
                    },
                    {onEveryDesktop, QStringLiteral("未排列：com.example.app1。"),
                     QStringLiteral("Sorvan 需要辅助功能权限，才能识别、排列和切换应用窗口。"),
                     QStringLiteral("在系统设置 → 隐私与安全性 → 辅助功能中开启。")},
                    0}),
    CaseName());

} // namespace
} // namespace sorvan::test
