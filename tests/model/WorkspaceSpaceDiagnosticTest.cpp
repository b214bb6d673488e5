/*
 * Checks the two texts made from one space diagnostic: a short summary for people, punctuated for
 * the current language, and a log text that stays the same in every tested language and carries
 * the trace. Further tests join the summaries of several diagnostics, write them to the log,
 * compare diagnostics and wrap one in an error. The language is state shared by the whole process,
 * so the table fixture sets it before each case and puts English back afterwards.
 */
#include "model/WorkspaceSpaceDiagnostic.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/SeparatedList.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

// The batch is a new random identifier on each call, so two diagnostics built from the same
// arguments still differ. Process, window and spaces keep their defaults until a test sets them.
WorkspaceSpaceDiagnostic diagnostic(QString detail, std::optional<std::int64_t> code)
{
    WorkspaceSpaceDiagnostic d;
    d.operation = QStringLiteral("读取屏幕与桌面拓扑");
    d.domain = QStringLiteral("SkyLight");
    d.code = code;
    d.detail = detail;
    d.osVersion = QStringLiteral("14.5");
    d.batchID = QUuid::createUuid();
    return d;
}

struct SummaryCase {
    const char* name;
    QString detail;
    // Absent and 0 are different: the log writes "none" for the first and 0 for the second.
    std::optional<std::int64_t> code;
    std::optional<std::int32_t> processIdentifier;
    std::optional<std::uint32_t> windowID;
    QString shown;  // in Chinese, as a person reads it
    // It stops before the batch because that identifier is random; the test appends it, with the
    // closing bracket, from the diagnostic itself.
    QString logged; // the log text, before the batch
};

void PrintTo(const SummaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiagnosticSummary : public ::testing::TestWithParam<SummaryCase> {
protected:
    void SetUp() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
    // GoogleTest runs this after a failed case too, so later tests do not inherit Chinese.
    void TearDown() override { Localization::shared().setResolved(AppLanguage::english); }
};

// A person reads what was read and what went wrong, as the language joins them; the domain, the
// code, the process, the window and the batch are only in the log text.
TEST_P(DiagnosticSummary, ShowsWordsAndLogsTheTrace)
{
    const SummaryCase& c = GetParam();
    WorkspaceSpaceDiagnostic d = diagnostic(c.detail, c.code);
    d.processIdentifier = c.processIdentifier;
    d.windowID = c.windowID;
    EXPECT_EQ(d.summary(), c.shown);
    EXPECT_EQ(d.logText(), c.logged + QStringLiteral(" batch=") + d.batchID.toString(QUuid::WithoutBraces).toUpper()
                               + QStringLiteral(")"));

    // The same object is read again after the switch, which shows that the summary is built for
    // the language at the time of the call and not fixed when the diagnostic is filled in.
    Localization::shared().setResolved(AppLanguage::english);
    EXPECT_EQ(d.summary(), d.operation + QStringLiteral(": ") + d.detail) << "English punctuation in English";
    EXPECT_EQ(d.logText().left(c.logged.size()), c.logged) << "the log text is the same in every language";
}

// Process and window follow the code only where they are set. An empty detail still leaves the
// separator in place, so the summary ends in a colon and the log text has two spaces before its
// bracket.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceSpaceDiagnostic, DiagnosticSummary,
    ::testing::Values(
        SummaryCase{"NoCode", QStringLiteral("无法连接窗口服务器"), std::nullopt, std::nullopt, std::nullopt,
                    QStringLiteral("读取屏幕与桌面拓扑：无法连接窗口服务器"),
                    QStringLiteral("读取屏幕与桌面拓扑: 无法连接窗口服务器 (domain=SkyLight code=none")},
        SummaryCase{"ZeroIsACode", QStringLiteral("x"), 0, std::nullopt, std::nullopt,
                    QStringLiteral("读取屏幕与桌面拓扑：x"),
                    QStringLiteral("读取屏幕与桌面拓扑: x (domain=SkyLight code=0")},
        SummaryCase{"NegativeCodeWithProcessAndWindow", QStringLiteral("x"), -25202, 1001, 42u,
                    QStringLiteral("读取屏幕与桌面拓扑：x"),
                    QStringLiteral("读取屏幕与桌面拓扑: x (domain=SkyLight code=-25202 pid=1001 window=42")},
        SummaryCase{"EmptyDetail", QString(), 7, std::nullopt, std::nullopt, QStringLiteral("读取屏幕与桌面拓扑："),
                    QStringLiteral("读取屏幕与桌面拓扑:  (domain=SkyLight code=7")}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

TEST(WorkspaceSpaceDiagnostic, TheLinesOfSeveralAreJoinedAsTheLanguageJoinsClauses)
{
    const std::vector<WorkspaceSpaceDiagnostic> two{diagnostic(QStringLiteral("甲"), 1), diagnostic(QStringLiteral("乙"), 2)};
    EXPECT_EQ(joinedSummaries(two), two[0].summary() + u'\n' + two[1].summary());
    EXPECT_EQ(summaryClauses(two), L10n::clauses({two[0].summary(), two[1].summary()}));
    // Qt treats a null and an empty QString as equal, so this asks for no text without saying
    // which of the two it is.
    EXPECT_EQ(joinedSummaries({}), QString());
    EXPECT_EQ(summaryClauses({}), QString());
}

TEST(WorkspaceSpaceDiagnostic, LoggingWritesOneLinePerDiagnosticWithItsTrace)
{
    const std::vector<WorkspaceSpaceDiagnostic> two{diagnostic(QStringLiteral("甲"), 1), diagnostic(QStringLiteral("乙"), 2)};
    // The capture has to exist before the logging call for its lines to be recorded.
    const LogCapture log;
    logDiagnostics(lcWorkspaceApply(), "space read failed", two);
    EXPECT_EQ(log.texts(lcWorkspaceApply()),
              QStringList({QStringLiteral("space read failed ") + two[0].logText(),
                           QStringLiteral("space read failed ") + two[1].logText()}));
}

TEST(WorkspaceSpaceDiagnostic, EqualityCoversEveryFieldAndTheOrderOfSpaces)
{
    auto a = diagnostic("x", 1);
    a.spaceIDs = {WorkspaceSpaceID{1}, WorkspaceSpaceID{2}};
    auto b = a;
    EXPECT_EQ(a, b);
    b.batchID = QUuid::createUuid();
    EXPECT_NE(a, b);
    // Starting again from a copy undoes the changed batch, so the order of the spaces is the one
    // remaining difference.
    b = a;
    b.spaceIDs = {WorkspaceSpaceID{2}, WorkspaceSpaceID{1}};
    EXPECT_NE(a, b);
}

TEST(WorkspaceSpaceDiagnostic, ErrorFormCarriesDomainCodeAndSummary)
{
    const auto d = diagnostic("x", -3);
    const WorkspaceSpaceDiagnosticError error(d);
    EXPECT_EQ(error.domain(), QStringLiteral("SkyLight"));
    EXPECT_EQ(error.code(), -3);
    // Both sides are produced in the same current language, so this holds whichever language is
    // set.
    EXPECT_EQ(L10n::localizedDescription(error), d.summary());
}

} // namespace
} // namespace sorvan
