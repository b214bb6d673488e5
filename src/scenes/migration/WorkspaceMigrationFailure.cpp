/*
 * Builds the failures that stop a migration run and turns their kinds into names, codes and
 * hashes. The message is looked up once, when a failure is made, and the finished text is passed
 * on unchanged afterwards. Names and hashes come from one table, while the numeric code follows
 * the order of the enum.
 */
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include "foundation/Hash.h"
#include "foundation/RawValueTable.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <QUuid>

namespace sorvan {

namespace {

using Kind = WorkspaceMigrationFailure::Kind;
// Serves both directions, so a new kind needs a row here to be written and read back.
constexpr auto rawValues = rawValueTable<Kind>({
    {Kind::unavailable, "unavailable"},
    {Kind::disappeared, "disappeared"},
    {Kind::viewpoint, "viewpoint"},
    {Kind::cancelled, "cancelled"},
    {Kind::layout, "layout"},
    {Kind::conflict, "conflict"},
    {Kind::declined, "declined"},
});

} // namespace

WorkspaceMigrationFailure WorkspaceMigrationFailure::make(Kind kind, const L10n::Message& message)
{
    return WorkspaceMigrationFailure(kind, L10n::text(message));
}

QString WorkspaceMigrationFailure::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceMigrationFailure");
}

// Depends on the declaration order: layout is the fifth kind and gives 4. Inserting a kind before
// it would shift the code, but not the raw value.
long long WorkspaceMigrationFailure::code() const
{
    return static_cast<long long>(kind);
}

L10n::Message WorkspaceMigrationFailure::localizedDescription() const
{
    return L10n::readyText(detail);
}

QString rawValue(WorkspaceMigrationFailure::Kind kind)
{
    return rawValues.rawValue(kind);
}

std::optional<WorkspaceMigrationFailure::Kind> workspaceMigrationFailureKind(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

std::size_t hashValue(WorkspaceMigrationFailure::Kind kind)
{
    return hashValue(rawValue(kind));
}

WorkspaceMigrationNativeFailure makeNativeFailure(std::vector<WorkspaceSpaceDiagnostic> diagnostics,
                                                  const QString& detail, const QString& osVersion)
{
    // Diagnostics that were supplied pass through untouched, and detail and osVersion are then
    // unused.
    if (diagnostics.empty()) {
        WorkspaceSpaceDiagnostic made;
        made.operation = L10n::text(L10n::Message(QStringLiteral("后台迁移")));
        made.domain = QStringLiteral("Sorvan.WorkspaceMigration");
        made.detail = detail;
        made.osVersion = osVersion;
        made.batchID = QUuid::createUuid();
        diagnostics.push_back(std::move(made));
    }
    return WorkspaceMigrationNativeFailure(std::move(diagnostics));
}

} // namespace sorvan
