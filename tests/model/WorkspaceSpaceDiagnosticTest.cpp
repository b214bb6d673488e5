#include "model/WorkspaceSpaceDiagnostic.h"

#include "localisation/L10n.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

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

TEST(WorkspaceSpaceDiagnostic, SummaryJoinsOperationDetailDomainAndCode)
{
    const QString noCode = L10n::text(L10n::Message(QStringLiteral("；无错误码")));
    struct Row {
        QString detail;
        std::optional<std::int64_t> code;
        QString expected;
    };
    const std::vector<Row> rows = {
        {"SLSMainConnectionID 返回 0", std::nullopt,
         "读取屏幕与桌面拓扑：SLSMainConnectionID 返回 0（SkyLight" + noCode + "）"},
        {"x", 0, "读取屏幕与桌面拓扑：x（SkyLight=0）"},
        {"x", -25202, "读取屏幕与桌面拓扑：x（SkyLight=-25202）"},
        {"", 7, "读取屏幕与桌面拓扑：（SkyLight=7）"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(diagnostic(row.detail, row.code).summary(), row.expected) << row.expected.toStdString();
}

TEST(WorkspaceSpaceDiagnostic, EqualityCoversEveryFieldAndTheOrderOfSpaces)
{
    auto a = diagnostic("x", 1);
    a.spaceIDs = {WorkspaceSpaceID{1}, WorkspaceSpaceID{2}};
    auto b = a;
    EXPECT_EQ(a, b);
    b.batchID = QUuid::createUuid();
    EXPECT_NE(a, b);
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
    EXPECT_EQ(L10n::localizedDescription(error), d.summary());
}

} // namespace
} // namespace sorvan
