/*
 * Turns each repository failure into the message a person reads and defines equality for the cases
 * that carry text. localizedDescription passes the active case to Describe, which has one overload
 * per case and fills the case's values into a message. Conflicts and failed saves take their
 * wording from WorkspaceCatalogWriteFailure instead, so both read the same wherever that type is
 * used.
 */
#include "repository/WorkspaceRepositoryError.h"

#include "foundation/Unicode.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceCatalogWriteFailure.h"

namespace sorvan {

// The path is compared by canonical equivalence, so an accented letter written as one code point
// equals the same letter written as a base plus a combining mark. A defaulted comparison would
// tell the two apart.
bool operator==(const WorkspaceRepositoryError::ReadFailed& a, const WorkspaceRepositoryError::ReadFailed& b)
{
    return canonicallyEqual(a.location, b.location) && a.detail == b.detail;
}

bool operator==(const WorkspaceRepositoryError::InvalidDocument& a, const WorkspaceRepositoryError::InvalidDocument& b)
{
    return canonicallyEqual(a.reason, b.reason);
}

bool operator==(const WorkspaceRepositoryError::MigrationNeedsVerification& a,
                const WorkspaceRepositoryError::MigrationNeedsVerification& b)
{
    // Only the text is compared loosely; the identifiers must match exactly.
    return a.operationID == b.operationID && canonicallyEqual(a.reason, b.reason);
}

bool operator==(const WorkspaceRepositoryError::SaveFailed& a, const WorkspaceRepositoryError::SaveFailed& b)
{
    return canonicallyEqual(a.location, b.location) && a.detail == b.detail;
}

namespace {

using L10n::argumentText;
using E = WorkspaceRepositoryError;

// The file's path, the error behind a failed read or save, a Scene's identifier and its
// revisions are in the repository's log lines; a person reads what failed in words.
struct Describe {
    // The whole error is kept, not just its case, because writeFailure passes it on. The reference
    // is good for the length of the visit only.
    const E& error;

    // Relies on WorkspaceCatalogWriteFailure having an answer for the cases sent here, a revision
    // conflict and a failed save. Check that before routing another case this way.
    L10n::Message writeFailure() const { return WorkspaceCatalogWriteFailure::of(error).value().title; }

    L10n::Message operator()(const E::ReadFailed&) const { return {QStringLiteral("无法读取 Scene 清单")}; }
    L10n::Message operator()(const E::UnsupportedSchema& c) const
    {
        // The placeholders are numbered, so the arguments must stay in this order: found first,
        // then supported.
        return {QStringLiteral("Scene 清单版本不受支持：实际 %1$@，当前支持 %2$@"),
                {argumentText(c.found), argumentText(c.supported)}};
    }
    L10n::Message operator()(const E::InvalidDocument& c) const
    {
        // The reason is inserted as it stands, since it is already finished text.
        return {QStringLiteral("Scene 清单无效：%1$@"), {c.reason}};
    }
    L10n::Message operator()(const E::WorkspaceAlreadyExists& c) const
    {
        return {QStringLiteral("Scene 已存在：%1$@"), {argumentText(c.workspaceID)}};
    }
    L10n::Message operator()(const E::WorkspaceNotFound&) const
    {
        return {QStringLiteral("找不到这个 Scene，它可能已被删除。")};
    }
    L10n::Message operator()(const E::RevisionConflict&) const { return writeFailure(); }
    L10n::Message operator()(const E::MismatchedWorkspaceID& c) const
    {
        return {QStringLiteral("Scene ID 不一致：请求 %1$@，内容 %2$@"),
                {argumentText(c.requested), argumentText(c.supplied)}};
    }
    L10n::Message operator()(const E::ReusedOperationID& c) const
    {
        return {QStringLiteral("操作 ID 被不同请求重复使用：%1$@"), {argumentText(c.operationID)}};
    }
    L10n::Message operator()(const E::MigrationAlreadyActive& c) const
    {
        return {QStringLiteral("Scene 已有待完成迁移：%1$@，请先取消操作 %2$@"),
                {argumentText(c.workspaceID), argumentText(c.operationID)}};
    }
    L10n::Message operator()(const E::MigrationNotFound& c) const
    {
        return {QStringLiteral("迁移操作不存在：%1$@"), {argumentText(c.operationID)}};
    }
    L10n::Message operator()(const E::MigrationVersionConflict& c) const
    {
        // Takes three arguments in order: the operation, the expected version and the actual one.
        return {QStringLiteral("迁移草稿版本冲突：%1$@，预期 %2$@，实际 %3$@"),
                {argumentText(c.operationID), argumentText(c.expected), argumentText(c.actual)}};
    }
    L10n::Message operator()(const E::MigrationNotActive& c) const
    {
        return {QStringLiteral("迁移操作已停止或完成：%1$@"), {argumentText(c.operationID)}};
    }
    L10n::Message operator()(const E::MigrationNeedsVerification& c) const
    {
        return {QStringLiteral("迁移待核验：%1$@，%2$@"), {argumentText(c.operationID), c.reason}};
    }
    L10n::Message operator()(const E::StaleMigrationProgress& c) const
    {
        return {QStringLiteral("迁移成员的读取结果已过期：%1$@，%2$@"),
                {argumentText(c.operationID), argumentText(c.memberID)}};
    }
    L10n::Message operator()(const E::SaveFailed&) const { return writeFailure(); }
    L10n::Message operator()(const E::RevisionOverflow&) const
    {
        return {QStringLiteral("Scene 清单修订号已溢出")};
    }
};

} // namespace

QString WorkspaceRepositoryError::domain() const
{
    // A fixed identifier, the same in every language, unlike the description.
    return QStringLiteral("Sorvan.WorkspaceRepositoryError");
}

L10n::Message WorkspaceRepositoryError::localizedDescription() const
{
    // The visit compiles only if Describe accepts every case, so a new case needs its own overload
    // there.
    return std::visit(Describe{*this}, cases());
}

} // namespace sorvan
