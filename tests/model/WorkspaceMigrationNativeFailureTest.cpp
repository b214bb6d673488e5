/*
 * Checks that the localized description of a native failure consists of the summaries of its
 * diagnostics, joined by L10n::clauses() in the order given.
 */
#include "model/WorkspaceMigrationNativeFailure.h"

#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

WorkspaceSpaceDiagnostic diagnostic(const char* detail, std::optional<std::int64_t> code)
{
    WorkspaceSpaceDiagnostic d;
    d.operation = QStringLiteral("读取屏幕与桌面拓扑");
    d.domain = QStringLiteral("SkyLight");
    d.code = code;
    d.detail = QString::fromUtf8(detail);
    return d;
}

TEST(WorkspaceMigrationNativeFailure, DescribesItselfWithItsSummariesJoinedInOrder)
{
    // One diagnostic has no code and the other has -1, so an absent code is covered too.
    const auto first = diagnostic("SLSMainConnectionID 返回 0", std::nullopt);
    const auto second = diagnostic("没有结果", -1);
    const WorkspaceMigrationNativeFailure failure({first, second});
    EXPECT_EQ(L10n::localizedDescription(failure), L10n::clauses({first.summary(), second.summary()}));
    // Without diagnostics the description is empty.
    EXPECT_EQ(L10n::localizedDescription(WorkspaceMigrationNativeFailure({})), QString());
}

} // namespace
} // namespace sorvan
