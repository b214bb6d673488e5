/*
 * Checks how a caught exception becomes a WindowLayoutFailure and which two texts it then gives,
 * one to show and one to log. The first suite passes one exception per row through fromError() and
 * compares the case index and both texts in full. The second varies the cause of a file manager
 * failure and checks that the shown text leaves out window and process numbers while the log text
 * keeps them. The expected strings are Simplified Chinese, so that language must be in force when
 * the tests run.
 */
#include "foundation/CancellationError.h"
#include "layout-picker/controller/WindowLayoutFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

namespace sorvan::test {
namespace {

// Builds a window control error for window 7 of one fixed application, so rows differ only in
// detail, code and shown detail. With shownDetail empty, the expected shown text falls back to
// detail; when it is set, it replaces detail on the card but not in the log.
WorkspaceControlError controlError(QString detail, std::optional<std::int32_t> rawAXError, QString shownDetail = {})
{
    WorkspaceControlError error(QStringLiteral("移动窗口"),
                                WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")}, 7,
                                std::move(detail), rawAXError);
    error.shownDetail = std::move(shownDetail);
    return error;
}

// A caught error, the case it becomes, the text the card shows and the one the log keeps.
struct MessageCase {
    const char* name;
    std::function<std::exception_ptr()> error;  // made in the test, after the language is set
    // 0 is a file manager failure, 1 a window control error, and 2 takes other exceptions,
    // cancellation included.
    std::size_t kind;                           // the position of the case
    const char* message;
    const char* logged;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutFailureMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(LayoutFailureMessage, IsTheTextOfItsCase)
{
    // The exception is created by this call, not when the table is built, so its texts are made in
    // the language the test program has set.
    const WindowLayoutFailure failure = WindowLayoutFailure::fromError(GetParam().error());
    EXPECT_EQ(failure.cases().index(), GetParam().kind);
    EXPECT_EQ(failure.message(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(failure.loggedMessage(), QString::fromUtf8(GetParam().logged));
}

// The control rows pin when the log line gains the code. Detail "写入被拒绝" with code -25204 gets
// "；AXError=-25204" appended, while a detail that already contains -25204 is logged as it stands.
// Code 12 with "PID=4123 已退出" also adds nothing, because the digits 12 occur inside 4123. The last
// lambda names each test after its row, so row names must be unique and use only characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutFailureMessage,
    ::testing::Values(
        MessageCase{"FileManagerFailure",
                    [] {
                        // Window number 42 appears in the expected log text but not in the shown
                        // one.
                        return std::make_exception_ptr(FinderWindowControlFailure(
                            42, FinderWindowControlOperation::layout, FinderWindowControlFailureCause::WindowNotResizable{}));
                    },
                    0, "此 Finder 窗口当前不支持调整大小", "Finder 窗口 ID 42 不支持调整大小"},
        MessageCase{"ControlWithoutCode",
                    [] { return std::make_exception_ptr(controlError(QStringLiteral("窗口已关闭"), std::nullopt)); }, 1,
                    "Notes · 移动窗口：窗口已关闭", "Notes · 移动窗口（窗口 7）：窗口已关闭"},
        MessageCase{"ControlWithACodeTheDetailLacks",
                    [] { return std::make_exception_ptr(controlError(QStringLiteral("写入被拒绝"), -25204)); }, 1,
                    "Notes · 移动窗口：写入被拒绝", "Notes · 移动窗口（窗口 7）：写入被拒绝；AXError=-25204"},
        MessageCase{"ControlWithTheCodeInTheDetail",
                    [] {
                        // Here detail and shown detail differ: the card gets the sentence without
                        // numbers, and the log keeps the raw code and pid.
                        return std::make_exception_ptr(controlError(QStringLiteral("AXError=-25204；PID=4123"), -25204,
                                                                     QStringLiteral("应用无法完成这个请求；请稍后重试")));
                    },
                    1, "Notes · 移动窗口：应用无法完成这个请求；请稍后重试", "Notes · 移动窗口（窗口 7）：AXError=-25204；PID=4123"},
        MessageCase{"ControlWithAShortCodeInsideAPid",
                    [] { return std::make_exception_ptr(controlError(QStringLiteral("PID=4123 已退出"), 12)); }, 1,
                    "Notes · 移动窗口：PID=4123 已退出", "Notes · 移动窗口（窗口 7）：PID=4123 已退出"},
        MessageCase{"Cancellation", [] { return std::make_exception_ptr(CancellationError()); }, 2,
                    "操作已取消", "Sorvan.Cancellation (1): 操作已取消"},
        MessageCase{"AnyOtherException", [] { return std::make_exception_ptr(std::runtime_error("boom")); }, 2,
                    "boom", "Sorvan.UnexpectedError (0): boom"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file-manager failure whose log form carries the window's id and process numbers.
struct FinderCase {
    const char* name;
    // Stored ready-made; the exception around it is built inside the test.
    FinderWindowControlFailureCause cause;
    // A fragment searched for in the log text, not the whole line.
    const char* logged;  // what the log line keeps
};

void PrintTo(const FinderCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinderLayoutFailureText : public ::testing::TestWithParam<FinderCase> {};

TEST_P(FinderLayoutFailureText, ShowsNoNumbersButLogsThem)
{
    // Window 4242 and the layout operation stay fixed and only the cause varies. The window number
    // and the pid 9137 share no run of digits that could make one pass for the other.
    const WindowLayoutFailure failure = WindowLayoutFailure::fromError(std::make_exception_ptr(
        FinderWindowControlFailure(4242, FinderWindowControlOperation::layout, GetParam().cause)));
    const QString shown = failure.message();
    // Both the numbers and their labels are ruled out, so a text that says "ID" or "PID" fails
    // even if the number after it is a different one.
    EXPECT_FALSE(shown.contains(QStringLiteral("4242"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("ID"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("PID"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("9137"))) << shown.toStdString();
    EXPECT_TRUE(failure.loggedMessage().contains(QString::fromUtf8(GetParam().logged)))
        << failure.loggedMessage().toStdString();
}

// Causes that carry a process number must log 9137; for the others the log must name window 4242,
// which comes from the failure itself rather than from the cause.
INSTANTIATE_TEST_SUITE_P(
    Layout, FinderLayoutFailureText,
    ::testing::Values(
        FinderCase{"NotResizable", FinderWindowControlFailureCause::WindowNotResizable{}, "4242"},
        FinderCase{"Missing", FinderWindowControlFailureCause::SourceWindowMissing{}, "4242"},
        FinderCase{"Ambiguous", FinderWindowControlFailureCause::SourceWindowAmbiguous{2}, "4242"},
        FinderCase{"ActivationRejected", FinderWindowControlFailureCause::FinderApplicationActivationRejected{9137},
                   "9137"},
        FinderCase{"ProcessChanged", FinderWindowControlFailureCause::FinderProcessChanged{9137, {9138}}, "9137"},
        FinderCase{"NotInFront", FinderWindowControlFailureCause::ActivationVerificationFailed{4242, 9137}, "9137"},
        FinderCase{"Unreadable", FinderWindowControlFailureCause::InvalidWindowBounds{QStringLiteral("x")}, "4242"},
        FinderCase{"NoScreen", FinderWindowControlFailureCause::ScreenUnavailable{}, "4242"},
        FinderCase{"NoRestoreFrame", FinderWindowControlFailureCause::RestoreFrameUnavailable{}, "4242"},
        FinderCase{"StillOpen", FinderWindowControlFailureCause::VerificationFailed{}, "4242"},
        FinderCase{"Cancelled", FinderWindowControlFailureCause::OperationCancelled{}, "4242"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
