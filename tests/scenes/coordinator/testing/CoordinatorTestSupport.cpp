#include "CoordinatorTestSupport.h"

#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "localisation/testing/SimplifiedChineseEnvironment.h"

namespace sorvan {

void PrintTo(const WorkspaceLifecycleError& error, std::ostream* os)
{
    const L10n::Message description = error.localizedDescription();
    *os << "WorkspaceLifecycleError(" << error.code() << ", \"" << L10n::text(description).toStdString() << "\")";
}

void PrintTo(const WorkspaceRuntimeStatus& status, std::ostream* os)
{
    *os << "WorkspaceRuntimeStatus(case " << status.cases().index() << ", \""
        << status.displayText().value_or(QStringLiteral("<none>")).toStdString() << "\")";
}

void PrintTo(const WorkspaceLocationEvidence& evidence, std::ostream* os)
{
    *os << "WorkspaceLocationEvidence(run " << L10n::argumentText(evidence.runtimeSessionID).toStdString() << ", display "
        << evidence.displayUUID.toStdString() << ", space " << evidence.spaceID << " "
        << evidence.spaceUUID.value_or(QStringLiteral("<none>")).toStdString() << ", \""
        << evidence.displayName.value_or(QStringLiteral("<none>")).toStdString() << "\", \""
        << evidence.spaceLabel.value_or(QStringLiteral("<none>")).toStdString() << "\", "
        << L10n::argumentText(evidence.observedAt).toStdString() << ")";
}

} // namespace sorvan

namespace sorvan::test {

namespace {

// gtest takes ownership of the environment and sets it up before the first test runs. The
// initialiser of this constant is what registers it, ahead of RUN_ALL_TESTS.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

} // namespace

} // namespace sorvan::test
