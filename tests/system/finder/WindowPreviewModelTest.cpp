/*
 * Exercises the parts of the window preview that need no real capture: picking one entry from a
 * list of window identities, turning stage names to and from text, and comparing and wording
 * failures. Matching and wording run as tables in which a row becomes its own test. The expected
 * messages in the table are Chinese literals, so they depend on the language in effect, which is
 * shared by the whole process. The fixture that switches to English therefore has to put Chinese
 * back before another test reads a message.
 */
#include "localisation/Localization.h"
#include "system/finder/ScreenCaptureWindowIdentityMatcher.h"
#include "system/finder/WindowPreviewFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace sorvan {
namespace {

using Match = ScreenCaptureWindowIdentityMatch;
using Cause = WindowPreviewFailureCause;
// An absent owner differs from PID 0, which the matcher treats as a real owner; the two cases
// named for zero rest on this.
constexpr std::optional<std::int32_t> noOwner = std::nullopt;

struct MatchCase {
    const char* name;
    std::vector<ScreenCaptureWindowIdentity> listed;
    std::uint32_t windowID;
    std::int32_t ownerPID;
    // Positions inside Matched and DuplicateIdentity are zero-based indices into listed, so
    // reordering a row's entries changes its expected value.
    Match expected;
};

// GoogleTest finds this through the namespace of its argument and prints the row's name on
// failure; otherwise it would dump the struct's bytes.
void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class IdentityMatcher : public ::testing::TestWithParam<MatchCase> {};

TEST_P(IdentityMatcher, FindsTheOneListedWindowByNumberAndOwner)
{
    EXPECT_EQ(ScreenCaptureWindowIdentityMatcher().match(GetParam().windowID, GetParam().ownerPID, GetParam().listed),
              GetParam().expected);
}

// Trace of SeveralExact, asking for window 7 of process 20: entries 2 and 5 agree in both numbers,
// while entry 4 has window 7 but PID 9, so the answer is {2, 5} without the near miss. An owner
// mismatch is reported only when the number occurs and no entry is exact, and it lists the owners
// found, in list order, keeping absent ones.
const MatchCase matchCases[] = {
    {"EmptyList", {}, 7, 20, Match::WindowIDNotFound{}},
    {"OnlyOtherNumbers", {{8, 20}, {70, 20}}, 7, 20, Match::WindowIDNotFound{}},
    {"OneExactAmongOtherOwners", {{3, 20}, {7, 20}, {8, 20}, {9, 9}, {7, 21}}, 7, 20, Match::Matched{1}},
    {"OwnerZeroIsAnOwner", {{7, noOwner}, {7, 0}}, 7, 0, Match::Matched{1}},
    {"NumberWithoutOwner", {{7, noOwner}}, 7, 20, Match::OwnerPIDMismatch{{noOwner}}},
    {"AbsentOwnerIsNotZero", {{7, noOwner}}, 7, 0, Match::OwnerPIDMismatch{{noOwner}}},
    {"OtherOwnersInListOrder", {{7, 10}, {1, 20}, {7, noOwner}}, 7, 20, Match::OwnerPIDMismatch{{10, noOwner}}},
    {"SeveralExact", {{1, 20}, {2, 20}, {7, 20}, {3, 3}, {7, 9}, {7, 20}}, 7, 20, Match::DuplicateIdentity{{2, 5}}},
};

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, IdentityMatcher, ::testing::ValuesIn(matchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowPreviewStage, RawValuesAreTheCaseNamesExactly)
{
    // The round trip alone would still pass if both directions shared a wrong spelling, which is
    // why a literal is pinned below.
    for (const WindowPreviewStage stage : allWindowPreviewStages)
        EXPECT_EQ(windowPreviewStage(rawValue(stage)), stage);
    EXPECT_EQ(rawValue(WindowPreviewStage::captureSingleFrame), QStringLiteral("captureSingleFrame"));
    // The lookup neither folds case nor trims: a capital first letter or a trailing space gives no
    // stage.
    EXPECT_EQ(windowPreviewStage(u"LoadShareableContent"), std::nullopt);
    EXPECT_EQ(windowPreviewStage(u"loadShareableContent "), std::nullopt);
}

// Built field by field: the cases are made before the test program puts its language in effect.
NSErrorSnapshot streamError(std::int64_t code)
{
    NSErrorSnapshot error;
    error.domain = QStringLiteral("SCStreamErrorDomain");
    error.code = code;
    // Chinese on purpose, since messages quote the description as it is; the English test has to
    // replace it.
    error.description = QStringLiteral("无法录制");
    return error;
}

struct MessageCase {
    const char* name;
    WindowPreviewStage stage;
    Cause cause;
    const char* expected; // for the log
    const char* shown;    // for a person: words only; none where the heading says it all
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewFailureMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(PreviewFailureMessage, NamesTheStageTheWindowAndTheCause)
{
    // The PID comes first here and the window number second, the reverse of the message, which
    // reads "CGWindowID 123, PID 456". Two different values make a swap visible.
    const WindowPreviewFailure failure{GetParam().stage, WindowServerWindowIdentity{456, 123, std::nullopt},
                                       GetParam().cause};
    EXPECT_EQ(failure.localizedMessage(), QString::fromUtf8(GetParam().expected));
    // A null pointer means no text at all, which is not equal to an empty string.
    const std::optional<QString> shown =
        GetParam().shown ? std::optional<QString>(QString::fromUtf8(GetParam().shown)) : std::nullopt;
    EXPECT_EQ(failure.shownMessage(), shown);
}

// The log text keeps the numbers, error domain and code. The text for a person drops them: the
// System row keeps the stage and description, PermissionDenied turns into instructions, and the
// four matching causes have none.
const MessageCase messageCases[] = {
    {"System", WindowPreviewStage::captureSingleFrame, Cause::System{streamError(-3811)},
     "截取窗口单帧预览失败（CGWindowID 123, PID 456）：SCStreamErrorDomain (-3811): 无法录制",
     "截取窗口单帧预览失败：无法录制"},
    {"PermissionDenied", WindowPreviewStage::loadShareableContent, Cause::PermissionDenied{streamError(-3801)},
     "读取可共享窗口失败（CGWindowID 123, PID 456）：录屏权限未授予；SCStreamErrorDomain (-3801): 无法录制",
     "请在“系统设置 → 隐私与安全性 → 录屏与系统录音”中打开 Sorvan，然后返回重新检查。"},
    {"DuplicateRequestedIdentity", WindowPreviewStage::matchWindowIdentity, Cause::DuplicateRequestedIdentity{3},
     "匹配 ScreenCaptureKit 窗口身份失败（CGWindowID 123, PID 456）：同一窗口身份被请求 3 次", nullptr},
    {"WindowIDNotFoundInEmptyList", WindowPreviewStage::matchWindowIdentity, Cause::WindowIDNotFound{0},
     "匹配 ScreenCaptureKit 窗口身份失败（CGWindowID 123, PID 456）：SCShareableContent 的 0 个窗口中没有相同 windowID",
     nullptr},
    {"OwnerPIDMismatch", WindowPreviewStage::matchWindowIdentity, Cause::OwnerPIDMismatch{{10, noOwner}},
     "匹配 ScreenCaptureKit 窗口身份失败（CGWindowID 123, PID 456）：相同 windowID 的 owningApplication.processID 为 "
     "[10, nil]",
     nullptr},
    {"DuplicateIdentity", WindowPreviewStage::matchWindowIdentity, Cause::DuplicateIdentity{{2, 5}},
     "匹配 ScreenCaptureKit 窗口身份失败（CGWindowID 123, PID 456）：windowID + PID 出现多个候选，SCWindow 索引为 "
     "[2, 5]",
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, PreviewFailureMessage, ::testing::ValuesIn(messageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewFailure, IdentitiesDifferingInLaunchDateMakeDifferentFailures)
{
    const QDateTime launch = QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC);
    const auto failure = [](std::optional<QDateTime> date) {
        return WindowPreviewFailure{WindowPreviewStage::matchWindowIdentity, WindowServerWindowIdentity{42, 7, date},
                                    Cause::WindowIDNotFound{3}};
    };
    EXPECT_NE(failure(std::nullopt), failure(launch));
    // Equality is checked as well, because a comparison that never held would also satisfy the
    // line above.
    EXPECT_EQ(failure(launch), failure(launch));
}

bool hasHan(const QString& text)
{
    // Judges by script, so full-width punctuation, which belongs to no single script, does not
    // count as Han.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

// The language in effect is given back after the test.
class PreviewTextsInEnglish : public ::testing::Test {
protected:
    void SetUp() override { Localization::shared().setResolved(AppLanguage::english); }
    // Runs even after a failed assertion, so the Chinese literals of the other tests still match.
    void TearDown() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
};

TEST_F(PreviewTextsInEnglish, EveryStageAndFailure)
{
    for (const WindowPreviewStage stage : allWindowPreviewStages)
        EXPECT_FALSE(hasHan(localizedTitle(stage))) << localizedTitle(stage).toStdString();
    NSErrorSnapshot ascii = streamError(-3801);
    ascii.description = QStringLiteral("declined");
    const Cause causes[] = {Cause::System{ascii},
                            Cause::PermissionDenied{ascii},
                            Cause::DuplicateRequestedIdentity{2},
                            Cause::WindowIDNotFound{0},
                            Cause::OwnerPIDMismatch{{noOwner}},
                            Cause::DuplicateIdentity{{1, 2}}};
    for (const Cause& cause : causes) {
        const WindowPreviewFailure failure{WindowPreviewStage::matchWindowIdentity,
                                           WindowServerWindowIdentity{456, 123, std::nullopt}, cause};
        EXPECT_FALSE(hasHan(failure.localizedMessage())) << failure.localizedMessage().toStdString();
        // Causes with nothing to show become an empty string and pass the two checks below.
        const QString shown = failure.shownMessage().value_or(QString());
        EXPECT_FALSE(hasHan(shown)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("3801")) || shown.contains(QStringLiteral("456"))) << shown.toStdString();
    }
    const WindowPreviewFailure denied{WindowPreviewStage::loadShareableContent,
                                      WindowServerWindowIdentity{456, 123, std::nullopt}, Cause::PermissionDenied{ascii}};
    EXPECT_EQ(denied.localizedMessage(),
              QStringLiteral("Read shareable windows failed (CGWindowID 123, PID 456): screen recording is not allowed; "
                             "SCStreamErrorDomain (-3801): declined"));
}

} // namespace
} // namespace sorvan
