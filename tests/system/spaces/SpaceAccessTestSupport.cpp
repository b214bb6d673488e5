/*
 * Builds the shared ground for tests of Space reads: a Space access over a simulated desktop, one
 * batch stamp for the whole run, and diagnostics reduced to comparable, printable values. Each
 * SetUp calls its base first, because the later steps rely on the desktop made there. The access
 * is created on first use and then kept, so a test prepares the loader before it calls access().
 */
#include "SpaceAccessTestSupport.h"

#include "localisation/testing/SimplifiedChineseEnvironment.h"

namespace sorvan::test {

// Registered during static initialisation, so it is in place before the tests run; GoogleTest
// takes ownership and deletes it.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

DiagnosticFields DiagnosticFields::of(const WorkspaceSpaceDiagnostic& diagnostic)
{
    // Positional initialisation: the order here must follow the member order of DiagnosticFields.
    return DiagnosticFields{diagnostic.operation,         diagnostic.domain,   diagnostic.code,    diagnostic.detail,
                            diagnostic.processIdentifier, diagnostic.windowID, diagnostic.spaceIDs};
}

void PrintTo(const DiagnosticFields& fields, std::ostream* os)
{
    QStringList spaces;
    for (const WorkspaceSpaceID& id : fields.spaceIDs) {
        spaces << QString::number(id.rawValue);
    }
    // An absent value prints as "none", which keeps it apart from a real 0.
    const auto number = [](const auto& value) { return value ? QString::number(*value) : QStringLiteral("none"); };
    *os << QStringLiteral("%1 domain=%2 code=%3 detail=%4 pid=%5 window=%6 spaces=[%7]")
               .arg(fields.operation, fields.domain, number(fields.code), fields.detail, number(fields.processIdentifier),
                    number(fields.windowID), spaces.join(QLatin1Char(',')))
               .toStdString();
}

void SpaceAccessTest::SetUp()
{
    SimDesktopTest::SetUp();
    // Constant id and time, so that a batch is the same in every run.
    batch_.id = QUuid::fromString(QStringLiteral("5C1D0E7A-2B3C-4D5E-8F90-A1B2C3D4E5F6"));
    batch_.observedAt = QDateTime::fromSecsSinceEpoch(1'797'000'000, Qt::UTC);
}

const WorkspaceSpaceAccess& SpaceAccessTest::access()
{
    if (!access_) {
        access_.emplace(accessOver(sim()));
    }
    return *access_;
}

WorkspaceSpaceAccess SpaceAccessTest::accessOver(sim::SimDesktopHarness& harness)
{
    return WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(harness.loader()), harness.system());
}

void SpaceAccessWindowTest::SetUp()
{
    SpaceAccessTest::SetUp();
    app = sim().launchApp(QStringLiteral("com.example.notes"));
    window = sim().openWindow(app, {100, 100, 400, 300});
}

QStringList SpaceAccessTest::details(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics)
{
    QStringList texts;
    for (const WorkspaceSpaceDiagnostic& diagnostic : diagnostics) {
        texts << diagnostic.detail;
    }
    return texts;
}

} // namespace sorvan::test
