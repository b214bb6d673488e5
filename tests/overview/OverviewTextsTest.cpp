/*
 * Checks the words the overview model gives to a person, first as exact Simplified Chinese strings
 * and then for having an English form. The Chinese expectations need Simplified Chinese to be the
 * language in effect, and nothing in these tests sets it beforehand. Two parameterised suites go
 * through the states of a scene card and the kinds of activation error. The English fixture
 * switches the shared localisation for one test at a time and looks for leftover Han characters,
 * so it proves that a text was translated but not what the translation says.
 */
#include "OverviewSamples.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/OverviewApplicationActivationError.h"
#include "overview/OverviewCardActionState.h"
#include "overview/OverviewSourceIssue.h"
#include "overview/OverviewWindowScope.h"
#include "overview/OverviewWorkspaceCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace sorvan::test {
namespace {

TEST(OverviewWindowScope, ListsCurrentThenAllWithTheirLabels)
{
    // Stops the test on a wrong size, because the next lines index the two elements.
    ASSERT_EQ(allOverviewWindowScopes.size(), 2u);
    EXPECT_EQ(title(allOverviewWindowScopes[0]), QStringLiteral("当前"));
    EXPECT_EQ(title(allOverviewWindowScopes[1]), QStringLiteral("全部"));
}

TEST(OverviewCardActionState, HelpTextNamesTheReasonOrRepeatsTheLabel)
{
    // A reason is put behind the prefix 不可用：, while a label in progress comes back without one.
    EXPECT_EQ(OverviewCardActionState::disabled(QStringLiteral("正在调整布局")).helpText(),
              QStringLiteral("不可用：正在调整布局"));
    EXPECT_EQ(OverviewCardActionState::inProgress(QStringLiteral("正在置前 %1$@")).helpText(),
              QStringLiteral("正在置前 %1$@"))
        << "a label is display text already and is not looked up again";
    EXPECT_EQ(OverviewCardActionState::enabled().helpText(), QStringLiteral("可以执行"));
}

// One row of the table. The name becomes part of the test's name, so it has to be unique in the
// suite and made of letters, digits or underscores.
struct StatusCase {
    const char* name;
    WorkspaceRuntimeStatus status;
    QString text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StatusCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneCardStatusText : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SceneCardStatusText, ShowsTheRuntimeStatusOrWhetherTheSceneWasApplied)
{
    // The card is the same for each row, so a difference in the text can come only from the
    // status.
    OverviewWorkspaceCard card = workspaceCard(uuidOf(1), QStringLiteral("写作"));
    card.runtimeStatus = GetParam().status;
    EXPECT_EQ(card.statusText(), GetParam().text);
}

// Closed and unconfirmed share one text, and open alone says that the scene was applied. Partial
// and blocked show their own message unchanged. For awaitingWindows(1, 2) the first number is the
// count already arranged and the second the count still waiting, so swapping the arguments would
// fail the last row.
INSTANTIATE_TEST_SUITE_P(
    EveryStatus, SceneCardStatusText,
    ::testing::Values(StatusCase{"Closed", WorkspaceRuntimeStatus::closed(), "已保存"},
                      StatusCase{"Unconfirmed", WorkspaceRuntimeStatus::unconfirmed(), "已保存"},
                      StatusCase{"Open", WorkspaceRuntimeStatus::open(), "上次已应用"},
                      StatusCase{"Opening", WorkspaceRuntimeStatus::opening(), "正在打开"},
                      StatusCase{"Closing", WorkspaceRuntimeStatus::closing(), "正在关闭"},
                      StatusCase{"Deleting", WorkspaceRuntimeStatus::deleting(), "正在删除"},
                      StatusCase{"Partial", WorkspaceRuntimeStatus::partial("Mail 未到位"), "Mail 未到位"},
                      StatusCase{"Blocked", WorkspaceRuntimeStatus::blocked("桌面已删除"), "桌面已删除"},
                      StatusCase{"AwaitingWindows", WorkspaceRuntimeStatus::awaitingWindows(1, 2),
                                 "已排列 1 项 · 2 项等待窗口"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ActivationCase {
    const char* name;
    OverviewApplicationActivationError error;
    QString text;
};

// Same purpose as the printer for StatusCase: a failed row is reported by its name.
void PrintTo(const ActivationCase& c, std::ostream* os)
{
    *os << c.name;
}

class ActivationErrorDescription : public ::testing::TestWithParam<ActivationCase> {};

// The words a person reads; the log's form adds the window's identifier.
TEST_P(ActivationErrorDescription, NamesTheCaseAndTheWindowOnlyInTheLogsForm)
{
    // localizedDescription is a message that still has to be looked up, while errorDescription is
    // finished text. The latter is the same sentence followed by " window=" and the identifier in
    // lower case.
    EXPECT_EQ(L10n::text(GetParam().error.localizedDescription()), GetParam().text);
    EXPECT_EQ(GetParam().error.errorDescription(),
              GetParam().text + QStringLiteral(" window=00000000-0000-4000-8000-000000000007"));
    EXPECT_EQ(GetParam().error.windowID(), windowIDOf(7));
}

using ActivationError = OverviewApplicationActivationError;

// Each row uses windowIDOf(7), because the test body has the identifier ending in 7 written into
// its expectation. A row with another window would fail there.
INSTANTIATE_TEST_SUITE_P(
    EveryCase, ActivationErrorDescription,
    ::testing::Values(ActivationCase{"WindowNotFound", ActivationError::windowNotFound(windowIDOf(7)),
                                     "实时窗口已不存在"},
                      ActivationCase{"NotApplication", ActivationError::notApplication(windowIDOf(7)),
                                     "目标不是 App 窗口"},
                      ActivationCase{"CapabilityUnavailable", ActivationError::capabilityUnavailable(windowIDOf(7)),
                                     "目标窗口不支持安全置前"},
                      ActivationCase{"AccessibilityIdentityUnavailable",
                                     ActivationError::accessibilityIdentityUnavailable(windowIDOf(7)),
                                     "目标窗口缺少保留的 AX 身份"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverviewApplicationActivationError, HasTheCasePositionAsItsCode)
{
    // Pins both ends of the range: the first case is 0 and the last is 3. A case added before or
    // between them would shift the last code and fail here.
    EXPECT_EQ(ActivationError::windowNotFound(windowIDOf(1)).code(), 0);
    EXPECT_EQ(ActivationError::accessibilityIdentityUnavailable(windowIDOf(1)).code(), 3);
    // The same case for two windows is unequal, so the identifier takes part in the comparison.
    EXPECT_NE(ActivationError::notApplication(windowIDOf(1)), ActivationError::notApplication(windowIDOf(2)));
}

// True as soon as one character is Han. The test goes by script, so full-width punctuation such as
// ： or 「 does not count by itself, and an empty text gives false.
bool hasHan(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

// Every text of the overview model has its English entry. The language in effect is given
// back after the test.
class OverviewTextsInEnglish : public ::testing::Test {
protected:
    // The language is shared by the whole process, so it has to be switched before the body builds
    // any text.
    void SetUp() override { Localization::shared().setResolved(AppLanguage::english); }
    // Runs after a failed assertion too, so later tests that expect Chinese are not affected. It
    // sets Simplified Chinese outright and does not restore a remembered value.
    void TearDown() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
};

TEST_F(OverviewTextsInEnglish, EveryModelText)
{
    // Both cards are built with the Chinese text 写作, so the check would also fail if that text
    // found its way into statusText.
    OverviewWorkspaceCard open = workspaceCard(uuidOf(1), QStringLiteral("写作"));
    open.runtimeStatus = WorkspaceRuntimeStatus::open();
    const OverviewWorkspaceCard closed = workspaceCard(uuidOf(1), QStringLiteral("写作"));
    const WorkspaceControlError permission(QStringLiteral("read"), {QStringLiteral("com.apple.mail"), QStringLiteral("Mail")},
                                           std::nullopt, QStringLiteral("denied"), -25211, true);
    const LiveProcessIdentity mail = processOf(QStringLiteral("com.apple.mail"), 42);
    // The texts are resolved as they are made, which is why the array lives in the test body,
    // after SetUp. The two live window issues differ in their kind of failure, so the title of
    // each kind is looked at. A new model text is covered only once it is added to this list.
    const QString texts[] = {
        title(OverviewWindowScope::current),
        title(OverviewWindowScope::all),
        OverviewCardActionState::disabled(QStringLiteral("x")).helpText(),
        OverviewCardActionState::enabled().helpText(),
        open.statusText(),
        closed.statusText(),
        ActivationError::windowNotFound(windowIDOf(1)).errorDescription(),
        ActivationError::notApplication(windowIDOf(1)).errorDescription(),
        ActivationError::capabilityUnavailable(windowIDOf(1)).errorDescription(),
        ActivationError::accessibilityIdentityUnavailable(windowIDOf(1)).errorDescription(),
        OverviewSourceIssue::workspace(NSErrorSnapshot()).title(),
        OverviewSourceIssue::catalog(NSErrorSnapshot()).title(),
        OverviewSourceIssue::finderIdentityJoin({windowIDOf(1)}).title(),
        OverviewSourceIssue::finderIdentityJoin({windowIDOf(1)}).detail(),
        OverviewSourceIssue::liveWindow(WindowCatalogSourceID::application(mail),
                                        LiveWindowSourceFailure::Unexpected{mail, NSErrorSnapshot()})
            .title(),
        OverviewSourceIssue::liveWindow(WindowCatalogSourceID::application(mail),
                                        LiveWindowSourceFailure::ApplicationEnumeration{mail, permission})
            .title(),
    };
    // Uses EXPECT, so one run reports every untranslated text.
    for (const QString& text : texts)
        EXPECT_FALSE(hasHan(text)) << text.toStdString();
}

TEST_F(OverviewTextsInEnglish, EveryCardActionText)
{
    // These are lookup keys copied as literals, not taken from the code that shows them. If a key
    // changes there, it has to change here as well, or this test goes on checking the old one.
    const char* const keys[] = {
        "窗口信息尚未完成核对", "此窗口来源不支持安全置前", "没有保留可核验的辅助功能窗口身份",
        "此窗口没有可核验的系统关闭动作", "正在调整布局", "正在置前", "正在关闭", "安全关闭能力不可用",
        "窗口布局能力不可用", "窗口操作正在进行", "此窗口当前不支持移动或调整大小；系统全屏窗口请先退出全屏",
        "窗口身份尚未完成核对", "此 Finder 窗口当前不支持调整大小", "Finder 窗口",
        "窗口已最小化；请先点按卡片还原它，再调整布局", "已最小化 · 点按可还原",
    };
    for (const char* key : keys) {
        // Each key contains Han characters itself, so a lookup that handed the key back
        // untranslated would be caught.
        const QString text = L10n::text(L10n::Message(QString::fromUtf8(key)));
        EXPECT_FALSE(hasHan(text)) << key;
    }
}

} // namespace
} // namespace sorvan::test
