/*
 * Checks the texts that the catalog's failures, errors and coverage give, against tables of cases.
 * Source failures are compared by their finished message, catalog errors by key and arguments for
 * the log and by one common sentence for the screen. The remaining tests switch the shared
 * Localization to English and back, to see which texts follow the language and whether the listed
 * keys have an English entry. The tables are filled during static initialization, so expected
 * values that need a lookup are held as functions and called inside the test. Since the language
 * is shared state, a test that changes it must restore simplified Chinese.
 */
#include "CatalogSamples.h"

#include "catalog/LiveWindowSourceFailure.h"
#include "catalog/WindowCatalogError.h"
#include "catalog/WindowEnumerationCoverage.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace sorvan::test {
namespace {

// Made field by field: the cases are built before the test program puts its language in
// effect, so nothing here may look a text up.
NSErrorSnapshot eventError()
{
    NSErrorSnapshot error;
    error.domain = QStringLiteral("NSOSStatusErrorDomain");
    error.code = -1728;
    // The one field that the two Unexpected cases expect to see in their message, after the bundle
    // identifier or the source word.
    error.description = QStringLiteral("找不到对象");
    return error;
}

// A window-list read the application refused: its detail is the trace, its words what to do.
WorkspaceControlError refusedListRead()
{
    WorkspaceControlError error(QStringLiteral("读取窗口列表"), {QStringLiteral("com.example.editor"), QStringLiteral("编辑器")},
                                0, QStringLiteral("AXError=-25204 (kAXErrorCannotComplete)；PID=812"), -25204);
    // Takes the place of the detail passed above when the failure is shown. Without it the
    // constructor's detail appears, as in the ApplicationEnumerationIsNotLookedUp case, which ends
    // in 超时.
    error.shownDetail = QStringLiteral("应用无法完成这个请求；请稍后重试");
    return error;
}

// Used for the case's input and again for its expected text, so the test checks that the message
// is passed on and not how it is worded. The window number lets a case hold two different
// failures, 4 and 5.
FinderEnumerationFailure nameReadFailure(std::int64_t window)
{
    return {FinderEnumerationStage::readWindowName, window,
            FinderEnumerationFailureCause::invalidResponse(QStringLiteral("text"), QStringLiteral("number"))};
}

// Payload of the Mapped state below. It must be defined before messageCases, because objects in
// one source file are initialized in the order they are written.
const WindowServerWindow finderRecord{31, 90, QStringLiteral("Finder"), std::nullopt, WindowServerBounds{0, 25, 800, 600.5},
                                      true};

// A failure and its text; texts of other components are asked of them when the test runs.
struct MessageCase {
    const char* name;
    LiveWindowSourceFailure failure;
    std::function<QString()> expected;
};

// GoogleTest finds this through argument-dependent lookup and prints the case name in a failure,
// where it would otherwise dump the struct's bytes.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

// Captures the pointer and not a copy of the text, so the argument must outlive the test run, as a
// string literal does. The conversion to QString happens on the call.
std::function<QString()> literal(const char* text)
{
    return [text] { return QString::fromUtf8(text); };
}

// Lists with entries are paired with empty ones because the empty results differ. Identity
// failures for windows 12 and 15 are shown as the count 2, and none give an empty text; missing
// bounds for the same ids are shown as [12, 15], and none still give the sentence with []. Several
// read failures are joined by a full-width semicolon.
const MessageCase messageCases[] = {
    {"FinderEnumerationIsTheReadFailuresOwnText", LiveWindowSourceFailure::FinderEnumeration{nameReadFailure(4)},
     [] { return nameReadFailure(4).localizedMessage(); }},
    // How many windows, in words: their mapping states, process and window numbers are logged.
    {"IdentityUnverifiedCountsTheWindows",
     LiveWindowSourceFailure::FinderIdentityUnverified{
         {{12, FinderCGWindowMappingState::NotFound{90}}, {15, FinderCGWindowMappingState::Mapped{finderRecord}}}},
     literal("Catalog 中有 2 个独立 Finder 窗口无法与现有 Finder 控制链的已验证身份关联")},
    {"IdentityUnverifiedWithoutWindowsIsEmpty", LiveWindowSourceFailure::FinderIdentityUnverified{}, literal("")},
    {"BoundsUnavailableListsTheIds", LiveWindowSourceFailure::FinderWindowBoundsUnavailable{{12, 15}},
     literal("Finder 窗口缺少 WindowServer 完整位置尺寸：[12, 15]")},
    {"BoundsUnavailableWithoutIdsShowsEmptyBrackets", LiveWindowSourceFailure::FinderWindowBoundsUnavailable{},
     literal("Finder 窗口缺少 WindowServer 完整位置尺寸：[]")},
    {"StateUnavailableJoinsTheReadFailures",
     LiveWindowSourceFailure::FinderWindowStateUnavailable{{nameReadFailure(4), nameReadFailure(5)}},
     [] { return nameReadFailure(4).localizedMessage() + QStringLiteral("；") + nameReadFailure(5).localizedMessage(); }},
    {"StateUnavailableWithoutFailuresIsEmpty", LiveWindowSourceFailure::FinderWindowStateUnavailable{}, literal("")},
    {"ApplicationEnumerationIsNotLookedUp",
     LiveWindowSourceFailure::ApplicationEnumeration{
         {QStringLiteral("com.example.editor"), 812, std::nullopt},
         WorkspaceControlError(QStringLiteral("读取窗口列表"), {QStringLiteral("com.example.editor"), QStringLiteral("编辑器")},
                               0, QStringLiteral("超时"), -25204)},
     literal("com.example.editor：编辑器 · 读取窗口列表：超时")},
    // The words in place of a refused call's trace, without the window token.
    {"ApplicationEnumerationShowsWordsNotTheTrace",
     LiveWindowSourceFailure::ApplicationEnumeration{{QStringLiteral("com.example.editor"), 812, std::nullopt},
                                                     refusedListRead()},
     literal("com.example.editor：编辑器 · 读取窗口列表：应用无法完成这个请求；请稍后重试")},
    {"UnexpectedWithAProcessStartsWithItsBundle",
     LiveWindowSourceFailure::Unexpected{LiveProcessIdentity{QStringLiteral("com.example.editor"), 812, std::nullopt},
                                         eventError()},
     literal("com.example.editor：找不到对象")}, // the domain and code are in the log
    {"UnexpectedWithoutAProcessStartsWithTheSourceWord", LiveWindowSourceFailure::Unexpected{std::nullopt, eventError()},
     literal("窗口来源：找不到对象")},
};

class SourceFailureMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(SourceFailureMessage, ReadsAsTheSourceReportedIt)
{
    EXPECT_EQ(GetParam().failure.message(), GetParam().expected());
}

// The case name becomes the last part of the test's name, so it must be unique in the table and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Catalog, SourceFailureMessage, ::testing::ValuesIn(messageCases),
                         [](const auto& info) { return std::string(info.param.name); });

const LiveWindowID someWindow{QUuid(QStringLiteral("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}"))};
// The form in which a window id is expected among the arguments: upper case and without the braces
// of the literal it was parsed from.
const QString someWindowText = QStringLiteral("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9");
// Scene, member and window have clearly different values, so an argument in the wrong place
// changes the compared list.
const QUuid scene(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
const QUuid member(QStringLiteral("{66666666-7777-4888-9999-aaaaaaaaaaaa}"));
// Ordered as window, scene, member. It is copied into the cases below, so it has to stay above
// them and beneath the three ids it is made from.
const WindowOwnership ownership{someWindow, scene, member};

struct DescriptionCase {
    const char* name;
    WindowCatalogError error;
    // The untranslated lookup key with its numbered placeholders, compared as it stands and not as
    // finished text.
    const char* key;
    // In the order of the placeholders: the first string fills %1$@, the second %2$@.
    std::function<QStringList()> arguments;
};

void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.name;
}

// WindowAlreadyOwned is given member before scene after an ownership that holds scene before
// member. The expected arguments are therefore scene, member, member, scene, and mixing up the
// existing owner with the requested one would show. Absent values, such as a launch date or an
// actual owner, are expected as the word nil.
const DescriptionCase descriptionCases[] = {
    {"WindowNotFound", WindowCatalogError::windowNotFound(someWindow), "实时窗口不存在：%1$@",
     [] { return QStringList{someWindowText}; }},
    {"SourceIdentityAlreadyRegistered", WindowCatalogError::sourceIdentityAlreadyRegistered(someWindow),
     "原生窗口身份已关联到另一个实时窗口：%1$@", [] { return QStringList{someWindowText}; }},
    {"DuplicateSourceIdentity",
     WindowCatalogError::duplicateSourceIdentity(LiveWindowSourceIdentity::finder(90, 4, 31, std::nullopt)),
     "同一次窗口快照包含重复来源身份：%1$@",
     [] {
         return QStringList{
             QStringLiteral("finder(processIdentifier: 90, sourceWindowID: 4, cgWindowID: 31, processLaunchDate: nil)")};
     }},
    {"DuplicateAccessibilityIdentity", WindowCatalogError::duplicateAccessibilityIdentity(accessibilityOf(editor(), 3)),
     "同一次窗口快照包含重复 AX 身份：%1$@", [] { return QStringList{argumentText(accessibilityOf(editor(), 3))}; }},
    {"DuplicateWindowServerIdentity", WindowCatalogError::duplicateWindowServerIdentity({101, 11, std::nullopt}),
     "同一次窗口快照包含重复 WindowServer 身份：%1$@",
     [] { return QStringList{argumentText(WindowServerWindowIdentity{101, 11, std::nullopt})}; }},
    {"WindowAlreadyOwned", WindowCatalogError(WindowCatalogError::WindowAlreadyOwned{ownership, member, scene}),
     "窗口已属于 Scene %1$@ 的成员 %2$@，无法归属到 %3$@/%4$@",
     [] {
         return QStringList{L10n::argumentText(scene), L10n::argumentText(member), L10n::argumentText(member),
                            L10n::argumentText(scene)};
     }},
    {"MemberAlreadyBound", WindowCatalogError(WindowCatalogError::MemberAlreadyBound{scene, member, someWindow}),
     "Scene 成员 %1$@/%2$@ 已绑定窗口 %3$@",
     [] { return QStringList{L10n::argumentText(scene), L10n::argumentText(member), someWindowText}; }},
    {"OwnershipMismatchWithoutAnOwner",
     WindowCatalogError(WindowCatalogError::OwnershipMismatch{someWindow, ownership, std::nullopt}),
     "窗口 %1$@ 的归属不匹配：预期 %2$@，实际 %3$@",
     [] { return QStringList{someWindowText, argumentText(ownership), QStringLiteral("nil")}; }},
};

class CatalogErrorDescription : public ::testing::TestWithParam<DescriptionCase> {};

// The log's form is the case's key with the identities concerned; a person reads words, the
// same for every case, without them.
TEST_P(CatalogErrorDescription, IsItsKeyWithItsArgumentsInTheLogAndWordsOnScreen)
{
    const DescriptionCase& c = GetParam();
    const L10n::Message description = c.error.logDescription();
    EXPECT_EQ(description.key, QString::fromUtf8(c.key));
    EXPECT_EQ(description.arguments, c.arguments());
    // The description is the log message looked up in the current language, so key and arguments
    // checked above also settle this text.
    EXPECT_EQ(c.error.errorDescription(), L10n::text(description));
    const L10n::Message shown = c.error.localizedDescription();
    EXPECT_EQ(shown, L10n::Message(QStringLiteral("读取到的窗口信息前后矛盾，窗口列表保留了上次的内容；请稍后刷新。")));
    // Guards against identities reaching the screen. Arguments must not be empty here, since any
    // text contains the empty string.
    for (const QString& argument : c.arguments())
        EXPECT_FALSE(L10n::text(shown).contains(argument)) << argument.toStdString();
    EXPECT_EQ(c.error.domain(), QStringLiteral("Sorvan.WindowCatalogError"));
    // The code is the position of the held case among the alternatives, so inserting or reordering
    // cases changes the codes of those that move.
    EXPECT_EQ(c.error.code(), static_cast<long long>(c.error.cases().index()));
}

INSTANTIATE_TEST_SUITE_P(Catalog, CatalogErrorDescription, ::testing::ValuesIn(descriptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the name of the parameterized suite, because that one is registered with
// the prefix Catalog/.
TEST(CatalogErrorDescription, FollowsTheLanguageInEffectWhenRead)
{
    // Made while Chinese is in effect and then read in both languages, which shows that the error
    // stores its case and looks the text up on each read.
    const WindowCatalogError error = WindowCatalogError::windowNotFound(someWindow);
    Localization::shared().setResolved(AppLanguage::english);
    const QString english = error.errorDescription();
    // Restored before the checks, because the last one reads the description again and expects
    // Chinese.
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    EXPECT_EQ(english, QStringLiteral("Live window does not exist: ") + someWindowText);
    EXPECT_EQ(error.errorDescription(), QStringLiteral("实时窗口不存在：") + someWindowText);
}

// The reason is fixed when unknownDefault() is first called in the process. This test therefore
// needs that first call, here or in an earlier test, to have happened under simplified Chinese.
TEST(UnknownCoverage, KeepsTheLanguageOfItsFirstUse)
{
    const WindowEnumerationCoverage& first = WindowEnumerationCoverage::unknownDefault();
    EXPECT_EQ(first.reason, QStringLiteral("窗口清单覆盖范围待确认"));
    EXPECT_EQ(first.completeness, WindowEnumerationCompleteness::unknown);
    EXPECT_TRUE(first.processes.empty());
    EXPECT_TRUE(first.spaceIDs.empty());
    Localization::shared().setResolved(AppLanguage::english);
    const WindowEnumerationCoverage& later = WindowEnumerationCoverage::unknownDefault();
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    // Compares addresses: both calls must give the same object, not merely equal ones.
    EXPECT_EQ(&later, &first);
    EXPECT_EQ(later.reason, QStringLiteral("窗口清单覆盖范围待确认"));
}

// Looks at the script and not for non-ASCII characters, so full-width punctuation such as ： does
// not count as Han.
bool hasHan(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

// Every key the catalog looks up has its English entry: without one the lookup gives the key
// back. The language in effect is given back after each case.
class CatalogTextInEnglish : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { Localization::shared().setResolved(AppLanguage::english); }
    // Runs even when the test body has failed, so one missing entry does not leave later tests in
    // English.
    void TearDown() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
};

TEST_P(CatalogTextInEnglish, HasAnEntry)
{
    // Four arguments because the longest key goes up to %4$@; keys with fewer placeholders get the
    // same list. They are Latin letters, so any Han character found comes from the looked-up text.
    const QString text = L10n::text(L10n::Message(QString::fromUtf8(GetParam()),
                                                  {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                   QStringLiteral("d")}));
    EXPECT_FALSE(hasHan(text)) << text.toStdString();
}

// Each string must match its lookup key character for character, placeholders included. The keys
// cannot serve as test names, so the position does, from Key0 to Key14; a key inserted in the
// middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Catalog, CatalogTextInEnglish,
                         ::testing::Values("窗口清单覆盖范围待确认",
                                           "Finder 窗口缺少 WindowServer 完整位置尺寸：%1$@", "窗口来源",
                                           "实时窗口不存在：%1$@", "原生窗口身份已关联到另一个实时窗口：%1$@",
                                           "同一次窗口快照包含重复来源身份：%1$@", "同一次窗口快照包含重复 AX 身份：%1$@",
                                           "同一次窗口快照包含重复 WindowServer 身份：%1$@",
                                           "窗口已属于 Scene %1$@ 的成员 %2$@，无法归属到 %3$@/%4$@",
                                           "Scene 成员 %1$@/%2$@ 已绑定窗口 %3$@",
                                           "窗口 %1$@ 的归属不匹配：预期 %2$@，实际 %3$@",
                                           "窗口状态待核验；本次清单未发现该精确窗口。%1$@", "本次未取得该窗口的展示状态",
                                           "窗口状态待核验；当前仅取得系统窗口信息，保留上次 AX 事实",
                                           "本次仅取得系统候选，历史 AX 状态不能证明当前可见"),
                         [](const auto& info) { return "Key" + std::to_string(info.index); });

} // namespace
} // namespace sorvan::test
