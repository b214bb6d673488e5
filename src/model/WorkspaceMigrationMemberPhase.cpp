#include "model/WorkspaceMigrationMemberPhase.h"

#include "foundation/Hash.h"

#include <utility>

namespace sorvan {

namespace {

using Phase = WorkspaceMigrationMemberPhase;

constexpr std::pair<Phase, const char*> kRawValues[] = {
    {Phase::notStarted, "notStarted"}, {Phase::movedAwaitingLayout, "movedAwaitingLayout"},
    {Phase::verified, "verified"},     {Phase::failed, "failed"},
    {Phase::disappeared, "disappeared"},
};

} // namespace

QString rawValue(WorkspaceMigrationMemberPhase phase)
{
    for (const auto& [candidate, raw] : kRawValues) {
        if (candidate == phase)
            return QString::fromLatin1(raw);
    }
    return {};
}

std::optional<WorkspaceMigrationMemberPhase> workspaceMigrationMemberPhase(const QString& rawValue)
{
    for (const auto& [phase, raw] : kRawValues) {
        if (rawValue == QLatin1String(raw))
            return phase;
    }
    return std::nullopt;
}

std::size_t hashValue(WorkspaceMigrationMemberPhase phase)
{
    return hashValue(rawValue(phase));
}

} // namespace sorvan
