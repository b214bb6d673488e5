/*
 * Checks the wording that the coordinator's text functions build for people and for the log:
 * application names, error details, member failure lines, descriptions of places and failed Space
 * reads. Two parameterised suites run tables of cases through one body each, while the plain tests
 * build their input by hand. The expected texts assume that simplified Chinese is in effect when a
 * test starts. A test that needs English switches the shared Localization, takes its text and
 * switches back before checking it, because later tests read the same setting.
 */
#include "CoordinatorTestSupport.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "platform/ErrorObject.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

namespace sorvan::test {
namespace {

// An absent installedAs skips the installation altogether, which is a different case from an
// application installed under some name.
struct DisplayNameCase {
    const char* name;
    std::optional<QString> installedAs;  // the file manager's name for the bundle; none: not installed
    QString title;
};

// GoogleTest finds this overload through argument-dependent lookup, so it must stay in the
// namespace of its type. Without it, a failing case would be printed as raw bytes.
void PrintTo(const DisplayNameCase& c, std::ostream* os)
{
    *os << c.name;
}

// SimDesktopTest already brings the GoogleTest base, so only the parameter interface is mixed in.
// TestWithParam would add a second testing::Test base.
class ApplicationDisplayName : public sim::SimDesktopTest, public ::testing::WithParamInterface<DisplayNameCase> {};

TEST_P(ApplicationDisplayName, IsTheInstalledBundlesNameWithoutItsExtension)
{
    const QString bundleIdentifier = QStringLiteral("com.example.notes");
    if (const std::optional<QString> name = GetParam().installedAs) {
        sim::SimInstalledApplication app;
        app.bundleIdentifier = bundleIdentifier;
        app.path = QStringLiteral("/Applications/Notes.app");
        app.displayName = *name;
        sim().desktop().installApplication(app);
    }
    const WorkspaceApplication application = applicationDisplayName(*sim().system().workspace, bundleIdentifier);
    // The identifier has to come back unchanged in each case, installed or not; only the title
    // depends on the lookup.
    EXPECT_EQ(application.rawValue, bundleIdentifier);
    EXPECT_EQ(application.title, GetParam().title);
}

// The extension is removed wherever it occurs, not just at the end: "Notes.app Helper.app" loses
// both and becomes "Notes Helper". The match is case-sensitive, so "Notes.APP" stays whole.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceCoordinatorTexts, ApplicationDisplayName,
    ::testing::Values(DisplayNameCase{"NotInstalledIsItsBundleIdentifier", std::nullopt, QStringLiteral("com.example.notes")},
                      DisplayNameCase{"ExtensionRemoved", QStringLiteral("备忘录.app"), QStringLiteral("备忘录")},
                      DisplayNameCase{"NoExtension", QStringLiteral("Notes"), QStringLiteral("Notes")},
                      DisplayNameCase{"EveryExtensionRemoved", QStringLiteral("Notes.app Helper.app"),
                                      QStringLiteral("Notes Helper")},
                      DisplayNameCase{"OtherCaseKept", QStringLiteral("Notes.APP"), QStringLiteral("Notes.APP")}),
    CaseName());

struct DetailCase {
    const char* name;
    // A callable that throws, so that one table can hold unrelated types, down to a plain int.
    std::function<void()> raise;
    QString shown; // what a person reads
    QString logged; // the same with the domain and code, for the log
};

void PrintTo(const DetailCase& c, std::ostream* os)
{
    *os << c.name;
}

class ErrorDetailText : public ::testing::TestWithParam<DetailCase> {};

TEST_P(ErrorDetailText, ShowsTheDescriptionAndLogsItsDomainAndCode)
{
    // The exception must really be in flight, since std::current_exception() returns null outside
    // a handler. The catch-all is needed because the last case throws an int, which no
    // std::exception handler would take.
    try {
        GetParam().raise();
    } catch (...) {
        EXPECT_EQ(errorDetailText(std::current_exception()), GetParam().shown);
        EXPECT_EQ(errorLogText(std::current_exception()), GetParam().logged);
        // Leaving here means the FAIL below is reached only when raise() returned without
        // throwing.
        return;
    }
    FAIL() << "nothing thrown";
}

// In each row the logged text is the shown text followed by the domain and code in brackets.
// Errors without a domain of their own still get one: std::out_of_range is logged under its type
// name with code 1, and the thrown int becomes "unknown error" with (Sorvan, 0).
INSTANTIATE_TEST_SUITE_P(
    WorkspaceCoordinatorTexts, ErrorDetailText,
    ::testing::Values(
        DetailCase{"SystemError",
                   [] { throw platform::ErrorObject(QStringLiteral("NSCocoaErrorDomain"), 4, QStringLiteral("未找到文件")); },
                   QStringLiteral("未找到文件"), QStringLiteral("未找到文件 (NSCocoaErrorDomain, 4)")},
        DetailCase{"NegativeCode",
                   [] { throw platform::ErrorObject(QStringLiteral("NSOSStatusErrorDomain"), -10810, QStringLiteral("x")); },
                   QStringLiteral("x"), QStringLiteral("x (NSOSStatusErrorDomain, -10810)")},
        DetailCase{"LifecycleErrorInTheLanguageInEffect",
                   [] { throw WorkspaceLifecycleError::memberUnavailable(QStringLiteral("无窗口")); },
                   QStringLiteral("Scene 成员不可用：无窗口"),
                   QStringLiteral("Scene 成员不可用：无窗口 (Sorvan.WorkspaceLifecycleError, 3)")},
        DetailCase{"StandardException", [] { throw std::out_of_range("index 9"); }, QStringLiteral("index 9"),
                   QStringLiteral("index 9 (std::out_of_range, 1)")},
        DetailCase{"NoExceptionAtAll", [] { throw 5; }, QStringLiteral("unknown error"),
                   QStringLiteral("unknown error (Sorvan, 0)")}),
    CaseName());

// A member's failure line, as an alert shows it: the application, then what failed, joined as
// the language joins them; the error's type and code only in the log.
TEST(WorkspaceCoordinatorTexts, AMemberFailureLineFollowsTheLanguageAndKeepsInternalsInTheLog)
{
    const WorkspaceApplication textEdit{QStringLiteral("com.apple.TextEdit"), QStringLiteral("TextEdit")};
    const std::exception_ptr failure =
        std::make_exception_ptr(WorkspaceLifecycleError::memberUnavailable(QStringLiteral("无窗口")));
    // Has to exist before the first memberFailureLine call, because the last expectation reads
    // what that call logged.
    const LogCapture log;
    EXPECT_EQ(memberFailureLine(textEdit, failure), QStringLiteral("TextEdit：Scene 成员不可用：无窗口"));
    Localization::shared().setResolved(AppLanguage::english);
    const QString english = memberFailureLine(textEdit, failure);
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    // Only the start is compared here. The loop below then rules out the full-width bracket and
    // colon, which would mean Chinese punctuation had survived in the English line, and the
    // error's type name.
    EXPECT_TRUE(english.startsWith(QStringLiteral("TextEdit: Scene member unavailable: "))) << english.toStdString();
    for (const QString& internal : {QStringLiteral("（"), QStringLiteral("："), QStringLiteral("WorkspaceLifecycleError")})
        EXPECT_FALSE(english.contains(internal)) << internal.toStdString();
    // The captured messages are joined and searched as a whole, so the test depends neither on how
    // many there are nor on their order. The expected detail is the Chinese one, from the call
    // made before the switch.
    EXPECT_THAT(log.texts(lcWorkspaceApply()).join(u'\n').toStdString(),
                ::testing::HasSubstr("member failed app=com.apple.TextEdit detail=Scene 成员不可用：无窗口 "
                                     "(Sorvan.WorkspaceLifecycleError, 3)"));
}

// Varies just the two optional names. The display identifier and the Space number 7 are fixed,
// because they are what the description falls back to when a name is absent.
WorkspaceLocationEvidence place(std::optional<QString> displayName, std::optional<QString> spaceLabel)
{
    return {QUuid::createUuid(), QStringLiteral("37D8832A-2D66-02CA"), 7, std::nullopt, std::move(displayName),
            std::move(spaceLabel), QDateTime()};
}

TEST(WorkspaceCoordinatorTexts, APlaceIsItsDisplayAndDesktop)
{
    EXPECT_EQ(displayDescription(place(QStringLiteral("DELL U2723QE"), QStringLiteral("桌面 2"))),
              QStringLiteral("DELL U2723QE · 桌面 2"));
    // Each absent name is replaced by its own fallback, the identifier for the display and the
    // number for the desktop. An empty QString counts as present, so the next line expects nothing
    // but the separator.
    EXPECT_EQ(displayDescription(place(std::nullopt, std::nullopt)), QStringLiteral("屏幕 37D8832A-2D66-02CA · 桌面 7"));
    EXPECT_EQ(displayDescription(place(QString(), QString())), QStringLiteral(" · ")) << "present but empty is kept";

    Localization::shared().setResolved(AppLanguage::english);
    const QString english = displayDescription(place(std::nullopt, std::nullopt));
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    EXPECT_EQ(english, QStringLiteral("Display 37D8832A-2D66-02CA · Desktop 7"));
}

// The code is optional so that a diagnostic with code 0 can be told apart from one with no code.
WorkspaceSpaceDiagnostic diagnostic(const char* detail, std::optional<std::int64_t> code)
{
    WorkspaceSpaceDiagnostic d;
    d.operation = QStringLiteral("读取拓扑");
    d.domain = QStringLiteral("SkyLight");
    d.code = code;
    d.detail = QString::fromUtf8(detail);
    return d;
}

TEST(WorkspaceCoordinatorTexts, AFailedSpaceReadIsUnavailableWithItsDiagnosticsOrTheFallback)
{
    // The expected detail is built from summary() itself, so this fixes the order and the
    // separator but not the wording of a summary. The fallback text must not appear while there
    // are diagnostics.
    const std::vector<WorkspaceSpaceDiagnostic> two{diagnostic("无连接", 0), diagnostic("无条目", std::nullopt)};
    EXPECT_EQ(lifecycleError(two, QStringLiteral("拓扑未知")),
              WorkspaceLifecycleError::unavailable(two[0].summary() + QStringLiteral("；") + two[1].summary()));
    Localization::shared().setResolved(AppLanguage::english);
    const WorkspaceLifecycleError english = lifecycleError(two, QStringLiteral("拓扑未知"));
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);
    // std::get throws if the error holds another case, so this line also checks that it is still
    // Unavailable in English.
    EXPECT_FALSE(std::get<WorkspaceLifecycleError::Unavailable>(english.cases()).detail.contains(QStringLiteral("；")))
        << "clauses joined as English joins them";
    // With no diagnostics at all, the fallback becomes the whole detail.
    EXPECT_EQ(lifecycleError({}, QStringLiteral("拓扑未知")), WorkspaceLifecycleError::unavailable(QStringLiteral("拓扑未知")));
}

} // namespace
} // namespace sorvan::test
