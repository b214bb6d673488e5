/*
 * Maps each phase to its saved text and back through one table, from which hashing also takes its
 * input. WorkspaceMigrationMemberProgress writes these texts to JSON, so changing one cuts off
 * readings already saved under the old text.
 */
#include "model/WorkspaceMigrationMemberPhase.h"

#include "foundation/Hash.h"
#include "foundation/RawValueTable.h"

namespace sorvan {

namespace {

using Phase = WorkspaceMigrationMemberPhase;

constexpr auto rawValues = rawValueTable<Phase>({
    {Phase::notStarted, "notStarted"},
    {Phase::movedAwaitingLayout, "movedAwaitingLayout"},
    {Phase::verified, "verified"},
    {Phase::failed, "failed"},
    {Phase::disappeared, "disappeared"},
});

} // namespace

QString rawValue(WorkspaceMigrationMemberPhase phase)
{
    return rawValues.rawValue(phase);
}

std::optional<WorkspaceMigrationMemberPhase> workspaceMigrationMemberPhase(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

std::size_t hashValue(WorkspaceMigrationMemberPhase phase)
{
    return hashValue(rawValue(phase));
}

} // namespace sorvan
