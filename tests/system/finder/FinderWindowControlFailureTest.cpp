/*
 * Checks the sentence shown for a control failure and the comparison of failures. A failure
 * carries a window ID, an operation and a cause; the message takes its form from the cause and,
 * for some causes, its word for the action from the operation. The table pairs failures with their
 * full text, down to blanks and punctuation, and the equality test changes one part at a time.
 */
#include "platform/AppleEventError.h"
#include "platform/ErrorObject.h"
#include "system/finder/FinderWindowControlFailure.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan {
namespace {

using Cause = FinderWindowControlFailureCause;
using Operation = FinderWindowControlOperation;

// Filled in directly: the test values are made before the language of the tests is put in
// effect, which a copy of an error would read.
NSErrorSnapshot eventError(std::int32_t code)
{
    const platform::ErrorObject error = platform::appleEventError(code);
    NSErrorSnapshot snapshot;
    // Just these three fields are filled; underlyingErrors stays empty until a test adds to it.
    snapshot.domain = error.domain();
    snapshot.code = error.code();
    snapshot.description = error.description();
    return snapshot;
}

struct MessageCase {
    const char* name;
    // Built from window ID, operation and cause, in that order.
    FinderWindowControlFailure failure;
    const char* expected;
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

class ControlFailureMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ControlFailureMessage, ReadsAsOneSentence)
{
    // toStdString gives UTF-8, so the expected literals must be compiled as UTF-8 too.
    EXPECT_EQ(GetParam().failure.localizedMessage().toStdString(), GetParam().expected);
}

// Missing values still show: an empty PID list prints as [], an absent window or PID as 无. Bounds
// are given as top, left, bottom, right but printed as x, y, width, height, so {25, 0, 900, 720}
// has a height of 900 - 25 = 875. The large ID is 4294967296 + 7; cut to 32 bits it would print as
// 7. The enumeration case holds a whole failure, whose own sentence follows the title.
INSTANTIATE_TEST_SUITE_P(
    Finder, ControlFailureMessage,
    ::testing::Values(
        MessageCase{"NoFileManagerRunsGivesEmptyBrackets",
                    {7, Operation::open, Cause::FinderProcessChanged{512, {}}},
                    "Finder 进程身份已变化：期望 PID 512，实际为 []"},
        MessageCase{"TwoFileManagersInTheirOrder",
                    {7, Operation::close, Cause::FinderProcessChanged{512, {100, 205}}},
                    "Finder 进程身份已变化：期望 PID 512，实际为 [100, 205]"},
        MessageCase{"NeitherFrontmostWindowNorApplication",
                    {7, Operation::open, Cause::ActivationVerificationFailed{std::nullopt, std::nullopt}},
                    "Finder 已响应打开请求，但目标窗口未置前：前台窗口 ID 无，前台应用 PID 无"},
        MessageCase{"FrontmostWindowAndApplication",
                    {7, Operation::open, Cause::ActivationVerificationFailed{9, 77}},
                    "Finder 已响应打开请求，但目标窗口未置前：前台窗口 ID 9，前台应用 PID 77"},
        MessageCase{"StateExpectedBeforeActual",
                    {7, Operation::restore, Cause::StateVerificationFailed{QStringLiteral("collapsed"), false, true}},
                    "窗口 ID 7 的 collapsed 未达到目标状态：期望 false，实际 true"},
        MessageCase{"PropertyEventWithoutBlankAfterTheTitle",
                    {7, Operation::layout,
                     Cause::PropertyAppleEvent{QStringLiteral("bounds"), QStringLiteral("读取"),
                                               eventError(platform::AppleEventErrorCode::timedOut)}},
                    "调整布局窗口 ID 7，读取 bounds 失败：NSOSStatusErrorDomain (-1712): AppleEvent timed out."},
        MessageCase{"EnumerationWithoutBlankAfterTheTitle",
                    {7, Operation::open,
                     Cause::Enumeration{FinderEnumerationFailure(
                         FinderEnumerationStage::readWindowID, std::nullopt,
                         FinderEnumerationFailureCause::invalidResponse(QStringLiteral("NSNumber"),
                                                                        QStringLiteral("NSString")))}},
                    "打开前后校验 Finder 窗口 ID 7 失败：读取窗口 ID失败：Finder 返回了无法识别的结果。请稍后刷新；若仍失败，请重新启动 Finder。"},
        MessageCase{"EventWithBlankAfterTheTitle",
                    {7, Operation::close, Cause::AppleEvent{eventError(platform::AppleEventErrorCode::noSuchObject)}},
                    "关闭 Finder 窗口 ID 7 失败：NSOSStatusErrorDomain (-1728): Can’t get object."},
        MessageCase{"AmbiguousWindowNamesTheAction",
                    {7, Operation::close, Cause::SourceWindowAmbiguous{2}},
                    "Finder 窗口 ID 7 出现 2 次，无法安全关闭"},
        MessageCase{"BoundsInBrackets",
                    {7, Operation::layout,
                     Cause::BoundsVerificationFailed{FinderWindowBounds{25, 0, 900, 720}, FinderWindowBounds{25, 0, 900, 800}}},
                    "窗口 ID 7 未达到目标位置和尺寸：期望 [x=0, y=25, width=720, height=875]，实际 [x=0, y=25, width=800, "
                    "height=875]"},
        MessageCase{"IdBeyondThirtyTwoBitsAsGiven",
                    {(std::int64_t(1) << 32) + 7, Operation::minimize, Cause::AppleEventDescriptorCreationFailed{}},
                    "无法为 Finder 窗口 ID 4294967303 创建精确最小化请求"},
        MessageCase{"CancelledAction",
                    {7, Operation::layout, Cause::OperationCancelled{}},
                    "窗口 ID 7 的调整布局已被取消"},
        MessageCase{"ActivationRejectedNamesTheProcess",
                    {7, Operation::open, Cause::FinderApplicationActivationRejected{512}},
                    "Finder 窗口 ID 7 已收到打开请求，但系统拒绝将 Finder 进程 PID 512 激活到前台"},
        MessageCase{"NoBooleanShowsTheDescriptor",
                    {7, Operation::restore, Cause::InvalidPropertyValue{QStringLiteral("collapsed"), QStringLiteral("'long'(1)")}},
                    "窗口 ID 7 的 collapsed 不是布尔值：'long'(1)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlFailureEquality, ComparesWindowOperationAndEveryPayload)
{
    // eventError builds a new snapshot on each call, so the equality below compares contents, not
    // identity.
    const FinderWindowControlFailure failure(7, Operation::open, Cause::AppleEvent{eventError(-1712)});
    EXPECT_EQ(failure, FinderWindowControlFailure(7, Operation::open, Cause::AppleEvent{eventError(-1712)}));
    // Window and cause are the same here and only the operation differs; the next line changes the
    // window alone.
    EXPECT_NE(failure, FinderWindowControlFailure(7, Operation::close, Cause::AppleEvent{eventError(-1712)}));
    EXPECT_NE(failure, FinderWindowControlFailure(8, Operation::open, Cause::AppleEvent{eventError(-1712)}));

    NSErrorSnapshot withUnderlying = eventError(-1712);
    // The outer error is unchanged; the nested one alone must make the failures unequal.
    withUnderlying.underlyingErrors.push_back(eventError(-600));
    EXPECT_NE(failure, FinderWindowControlFailure(7, Operation::open, Cause::AppleEvent{withUnderlying}));

    EXPECT_NE(Cause(Cause::ActivationVerificationFailed{std::nullopt, 77}),
              Cause(Cause::ActivationVerificationFailed{0, 77}))
        << "an absent window is not window 0";
    // The order of the PIDs counts, as it does in the message, which prints them in the order
    // given.
    EXPECT_NE(Cause(Cause::FinderProcessChanged{1, {2, 3}}), Cause(Cause::FinderProcessChanged{1, {3, 2}}));
}

} // namespace
} // namespace sorvan
