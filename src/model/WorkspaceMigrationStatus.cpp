/*
 * Maps each migration status to its saved text and back through one table, which hashing uses too.
 * WorkspaceMigrationOperation stores the text, so these strings are part of the journal's format.
 */
#include "model/WorkspaceMigrationStatus.h"

#include "foundation/Hash.h"
#include "foundation/RawValueTable.h"

namespace sorvan {

namespace {

using Status = WorkspaceMigrationStatus;

constexpr auto rawValues = rawValueTable<Status>({
    {Status::active, "active"},
    {Status::cancelled, "cancelled"},
    {Status::completed, "completed"},
});

} // namespace

QString rawValue(WorkspaceMigrationStatus status)
{
    return rawValues.rawValue(status);
}

std::optional<WorkspaceMigrationStatus> workspaceMigrationStatus(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

std::size_t hashValue(WorkspaceMigrationStatus status)
{
    return hashValue(rawValue(status));
}

} // namespace sorvan
