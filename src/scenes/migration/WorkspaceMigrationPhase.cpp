/*
 * Gives each phase of a migration run a raw name, a hash and a status text for display. The raw
 * names do not depend on the language, while the status text is looked up when it is asked for.
 */
#include "scenes/migration/WorkspaceMigrationPhase.h"

#include "foundation/Hash.h"
#include "foundation/RawValueTable.h"
#include "localisation/L10n.h"

namespace sorvan {

namespace {

using Phase = WorkspaceMigrationPhase;
// The one source for rawValue, the reverse lookup and the hash. Renaming an entry would make a
// name saved earlier unknown to the lookup.
constexpr auto rawValues = rawValueTable<Phase>({
    {Phase::idle, "idle"},
    {Phase::preparing, "preparing"},
    {Phase::preflighting, "preflighting"},
    {Phase::moving, "moving"},
    {Phase::layingOut, "layingOut"},
    {Phase::verifying, "verifying"},
    {Phase::saving, "saving"},
    {Phase::paused, "paused"},
    {Phase::cancelled, "cancelled"},
    {Phase::completed, "completed"},
});

} // namespace

QString rawValue(WorkspaceMigrationPhase phase)
{
    return rawValues.rawValue(phase);
}

std::optional<WorkspaceMigrationPhase> workspaceMigrationPhase(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

// Hashes the name and not the number, so reordering the enum leaves the hash input unchanged.
std::size_t hashValue(WorkspaceMigrationPhase phase)
{
    return hashValue(rawValue(phase));
}

L10n::Message statusMessage(WorkspaceMigrationPhase phase)
{
    // Has no default case, so compilers can warn when a new phase is not handled.
    switch (phase) {
    case Phase::idle:
        return {QStringLiteral("尚未开始")};
    case Phase::preparing:
        return {QStringLiteral("正在准备全部成员")};
    case Phase::preflighting:
        return {QStringLiteral("正在检查全部成员")};
    case Phase::moving:
        return {QStringLiteral("正在迁移窗口")};
    case Phase::layingOut:
        return {QStringLiteral("正在应用目标布局")};
    case Phase::verifying:
        return {QStringLiteral("正在核验全部窗口与视角")};
    case Phase::saving:
        return {QStringLiteral("正在保存 Scene 位置")};
    case Phase::paused:
        return {QStringLiteral("迁移待完成")};
    case Phase::cancelled:
        return {QStringLiteral("已取消后续迁移")};
    case Phase::completed:
        return {QStringLiteral("迁移已保存")};
    }
    // Reached only by a value outside the enum, which gets the same text as idle.
    return {QStringLiteral("尚未开始")};
}

QString statusText(WorkspaceMigrationPhase phase)
{
    return L10n::text(statusMessage(phase));
}

} // namespace sorvan
