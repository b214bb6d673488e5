#include "model/WorkspaceMigrationStatus.h"

#include "foundation/Hash.h"

#include <utility>

namespace sorvan {

namespace {

using Status = WorkspaceMigrationStatus;

constexpr std::pair<Status, const char*> kRawValues[] = {
    {Status::active, "active"},
    {Status::cancelled, "cancelled"},
    {Status::completed, "completed"},
};

} // namespace

QString rawValue(WorkspaceMigrationStatus status)
{
    for (const auto& [candidate, raw] : kRawValues) {
        if (candidate == status)
            return QString::fromLatin1(raw);
    }
    return {};
}

std::optional<WorkspaceMigrationStatus> workspaceMigrationStatus(const QString& rawValue)
{
    for (const auto& [status, raw] : kRawValues) {
        if (rawValue == QLatin1String(raw))
            return status;
    }
    return std::nullopt;
}

std::size_t hashValue(WorkspaceMigrationStatus status)
{
    return hashValue(rawValue(status));
}

} // namespace sorvan
