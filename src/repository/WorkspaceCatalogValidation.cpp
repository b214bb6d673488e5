/*
 * Checks a catalog document rule by rule and throws at the first one it breaks. validateDocument
 * goes from the whole to the parts: schema, unique identifiers, each Scene through
 * validateWorkspaceDefinition, then the migration journal, and last the receipts. The journal's
 * rules live in WorkspaceMigrationValidation, which in turn calls the location checks here, so a
 * change to those affects Scenes and migrations alike. No state is kept between calls, but some
 * later checks lean on earlier ones, so their order matters.
 */
#include "repository/WorkspaceCatalogValidation.h"

#include "foundation/Error.h"
#include "foundation/Json.h"
#include "foundation/Unicode.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceMigrationValidation.h"
#include "repository/WorkspaceRepositoryError.h"
#include "repository/WorkspaceValidationFailure.h"

#include <QStringList>

#include <cmath>
#include <set>

namespace sorvan::WorkspaceCatalogValidation {

using validation::failForScene;
using validation::failInvalid;
using validation::isBlank;

namespace {

// Key picks the QUuid to compare from an element. The search stops at the first repeat: for keys
// A, B, A the third insert fails and the result is false. An empty range counts as distinct.
template <class Range, class Key>
bool pairwiseDistinct(const Range& range, Key key)
{
    std::set<QUuid> seen;
    for (const auto& element : range) {
        if (!seen.insert(key(element)).second)
            return false;
    }
    return true;
}

// Judges the envelope before the payload, so the adapter's validator is given only descriptors
// whose identifiers, schema version and verification strategy have passed.
void validateDescriptor(const QUuid& workspaceID, const WorkspaceMemberDefinition& member,
                        const ReopenDescriptorValidating& descriptorValidator)
{
    const ReopenDescriptor& descriptor = member.reopenDescriptor;
    // Compared as the adapters compare them, so that the NFD form of an identifier from one
    // source matches the NFC form of another.
    if (member.applicationBundleIdentifier.isEmpty()
        || !canonicallyEqual(member.applicationBundleIdentifier, descriptor.applicationBundleIdentifier)
        || isBlank(descriptor.adapterID) || descriptor.schemaVersion < 1 || isBlank(descriptor.verificationStrategy))
        failForScene(QStringLiteral("Scene %1$@ 的成员应用标识与恢复描述不一致，或恢复描述信封无效"), workspaceID);
    try {
        // Any JSON value will do here, a bare one included; what it must hold is the adapter's
        // business.
        (void)json::parse(descriptor.payloadJSON);
        descriptorValidator.validate(descriptor);
    } catch (const Error& error) {
        // Failures of the parse and of the adapter that derive from Error become one reason text,
        // which keeps the original domain, code and description. Exceptions of other types pass
        // through unchanged.
        failInvalid(QStringLiteral("Scene %1$@ 的恢复描述无法由适配器解释并验证：%2$@ %3$@，%4$@"),
                    {L10n::argumentText(workspaceID), error.domain(), L10n::argumentText(error.code()),
                     L10n::localizedDescription(error)});
    }
}

// Rule 12, plus NUL: the path is later joined to the workspace directory, so it must name a
// file inside it.
bool isSafeRelativePath(const QString& path)
{
    if (isBlank(path) || path.startsWith(QLatin1Char('/')) || path.contains(QChar(u'\0')))
        return false;
    // Components are compared whole: covers/../x.png is refused, while covers/a..b.png passes.
    // Empty parts are skipped, so a doubled slash is accepted.
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return !components.contains(QStringLiteral(".."));
}

void validateLayout(const WorkspaceDefinition& definition)
{
    const QUuid& id = definition.workspaceID;
    const WorkspaceLayoutDefinition& layout = definition.layout;
    const std::vector<QUuid> leaves = layout.root ? layout.root->leafIDs() : std::vector<QUuid>{};
    const std::set<QUuid> leafSet(leaves.begin(), leaves.end());
    // A set smaller than the list means that the tree repeats a leaf. A leaf without a member is
    // allowed, a member without a leaf is not, so a layout with no root passes only if the Scene
    // has no members.
    bool membersInLayout = leafSet.size() == leaves.size();
    for (const WorkspaceMemberDefinition& member : definition.members)
        membersInLayout = membersInLayout && leafSet.contains(member.layoutLeafID);
    if (!membersInLayout)
        failForScene(QStringLiteral("Scene %1$@ 的成员不在布局分区中"), id);

    const std::vector<double> ratios = layout.root ? layout.root->splitRatios() : std::vector<double>{};
    for (const double ratio : ratios) {
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // as well.
        if (!(ratio > 0 && ratio < 1))
            failForScene(QStringLiteral("Scene %1$@ 的分割比例超出范围"), id);
    }
    for (const WorkspaceMinimumSizeDefinition& size : layout.minimumSizes) {
        if (!(size.width > 0 && size.height > 0))
            failForScene(QStringLiteral("Scene %1$@ 的最小尺寸无效"), id);
    }
    for (const WorkspaceMinimumSizeDefinition& size : layout.minimumSizes) {
        if (!leafSet.contains(size.layoutLeafID))
            failForScene(QStringLiteral("Scene %1$@ 的最小尺寸无效"), id);
    }
}

bool isPositiveFinite(double value)
{
    return std::isfinite(value) && value > 0;
}

// Every number must also be finite: the file cannot hold an infinite one, and a Scene that
// passed here would fail only when it is saved.
bool isUsablePlacement(const WorkspacePlacementDefinition& placement)
{
    const WorkspacePoint& anchor = placement.normalizedAnchor;
    const WorkspaceRect& captured = placement.capturedVisibleFrame;
    // The range test of the anchor already refuses NaN and infinities, so only the captured
    // frame's origin needs isfinite. That origin may be negative.
    return isPositiveFinite(placement.containerSize.width) && isPositiveFinite(placement.containerSize.height)
        && anchor.x >= 0 && anchor.x <= 1 && anchor.y >= 0 && anchor.y <= 1 && std::isfinite(captured.origin.x)
        && std::isfinite(captured.origin.y) && isPositiveFinite(captured.size.width)
        && isPositiveFinite(captured.size.height);
}

} // namespace

void validateLocationEvidence(const WorkspaceLocationEvidence& evidence)
{
    if (isBlank(evidence.displayUUID) || evidence.spaceID == 0 || (evidence.spaceUUID && isBlank(*evidence.spaceUUID)))
        failInvalid(QStringLiteral("位置证据缺少屏幕身份或有效桌面信息"));
}

void validateLocationBinding(const WorkspaceLocationBinding& binding)
{
    if (const auto evidence = binding.evidence())
        validateLocationEvidence(*evidence);
    if (const auto* pending = std::get_if<WorkspaceLocationBinding::NeedsConfirmation>(&binding.cases())) {
        if (pending->reason.isEmpty())
            failInvalid(QStringLiteral("位置待确认缺少原因"));
    }
}

void validateWorkspaceDefinition(const WorkspaceDefinition& definition,
                                 const ReopenDescriptorValidating& descriptorValidator)
{
    const QUuid& id = definition.workspaceID;
    if (isBlank(definition.name))
        failInvalid(QStringLiteral("Scene 名称为空"));
    if (definition.revision < 1)
        failInvalid(QStringLiteral("已保存 Scene 的修订号必须大于 0"));
    validateLocationBinding(definition.location);
    // Goes one way only: a Scene with members may be unbound, but one without members must be.
    if (definition.members.empty()
        && !std::holds_alternative<WorkspaceLocationBinding::Unbound>(definition.location.cases()))
        failInvalid(QStringLiteral("全部配置成员已移除，Scene 必须清除位置绑定"));
    if (!pairwiseDistinct(definition.members, [](const auto& member) { return member.memberID; }))
        failForScene(QStringLiteral("Scene %1$@ 存在重复成员 ID"), id);
    if (!pairwiseDistinct(definition.members, [](const auto& member) { return member.layoutLeafID; }))
        failForScene(QStringLiteral("Scene %1$@ 存在重复布局叶子"), id);
    validateLayout(definition);
    for (const WorkspaceMemberDefinition& member : definition.members)
        validateDescriptor(id, member, descriptorValidator);
    if (!isUsablePlacement(definition.placement))
        failForScene(QStringLiteral("Scene %1$@ 的摆放定义无效"), id);
    if (const auto& snapshot = definition.lastClosedSnapshot) {
        // A cover may come from an older revision but not from a later one: at revision 5, a cover
        // of revision 3 or 5 passes and one of 6 is refused.
        if (!isSafeRelativePath(snapshot->relativePath) || snapshot->definitionRevision > definition.revision)
            failForScene(QStringLiteral("Scene %1$@ 的封面引用无效"), id);
    }
}

void validateDocument(const WorkspaceCatalogDocument& document, const ReopenDescriptorValidating& descriptorValidator)
{
    // Comes first because the rules below are those of the current schema; an older or newer
    // number gets its own error instead of a misleading broken rule.
    if (document.schemaVersion != WorkspaceCatalogDocument::currentSchemaVersion)
        throw WorkspaceRepositoryError::unsupportedSchema(document.schemaVersion);
    if (!pairwiseDistinct(document.workspaces, [](const auto& scene) { return scene.workspaceID; }))
        failInvalid(QStringLiteral("存在重复的 Scene ID"));
    // Must precede validateJournal, which looks receipts up by identifier and would see only the
    // first of two with the same one.
    if (!pairwiseDistinct(document.completedOperations, [](const auto& receipt) { return receipt.operationID; }))
        failInvalid(QStringLiteral("存在重复的操作 ID"));
    for (const WorkspaceDefinition& definition : document.workspaces)
        validateWorkspaceDefinition(definition, descriptorValidator);
    WorkspaceMigrationValidation::validateJournal(document);
    for (const WorkspaceOperationReceipt& receipt : document.completedOperations) {
        // A receipt cannot come from a commit the catalog has not reached: with catalogRevision
        // 40, receipts of 1 to 40 pass and 41 is refused.
        if (receipt.catalogRevision < 1 || receipt.catalogRevision > document.catalogRevision
            || receipt.requestFingerprint.isEmpty())
            failInvalid(QStringLiteral("提交回执修订号或内容无效"));
    }
}

} // namespace sorvan::WorkspaceCatalogValidation
