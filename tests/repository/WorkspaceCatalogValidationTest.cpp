#include "CatalogSamples.h"

#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceCatalogValidation.h"
#include "repository/WorkspaceMigrationValidation.h"
#include "repository/WorkspaceRepositoryError.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace sorvan {
namespace {

using namespace samples;
using Status = WorkspaceMigrationStatus;
using Phase = WorkspaceMigrationMemberPhase;

// The reasons are resolved in the language in effect, as the rules resolve them.
WorkspaceRepositoryError invalid(const char* key, QStringList arguments = {})
{
    return WorkspaceRepositoryError::invalidDocument(L10n::text(L10n::Message(QString::fromUtf8(key), arguments)));
}

WorkspaceRepositoryError invalidScene(const char* key)
{
    return invalid(key, {L10n::argumentText(uuid(1))});
}

WorkspaceRepositoryError needsVerification(int operationID, const char* key)
{
    return WorkspaceRepositoryError::migrationNeedsVerification(
        uuid(operationID), L10n::text(L10n::Message(QString::fromUtf8(key))));
}

const char* const kEvidence = "位置证据缺少屏幕身份或有效桌面信息";
const char* const kMembersOutsideLayout = "Scene %1$@ 的成员不在布局分区中";
const char* const kRatio = "Scene %1$@ 的分割比例超出范围";
const char* const kMinimumSize = "Scene %1$@ 的最小尺寸无效";
const char* const kEnvelope = "Scene %1$@ 的成员应用标识与恢复描述不一致，或恢复描述信封无效";
const char* const kPlacement = "Scene %1$@ 的摆放定义无效";
const char* const kCover = "Scene %1$@ 的封面引用无效";
const char* const kCompletionReceipt = "迁移完成状态与原子提交回执不一致";
const char* const kDraft = "迁移草稿必须保留成员布局映射与有效比例和尺寸";
const char* const kPlacementDraft = "Scene 摆放草稿无效";
const char* const kProgress = "迁移历史进度的成员、版本或读取序号无效";
const char* const kReceipt = "提交回执修订号或内容无效";
const char* const kViewpoint = "迁移视角观察缺少可确认的屏幕、当前桌面或前台应用";

WorkspaceDefinition& scene(WorkspaceCatalogDocument& d)
{
    return d.workspaces[0];
}

WorkspaceMigrationOperation& activeOperation(WorkspaceCatalogDocument& d)
{
    return d.migrationOperations[0];
}

WorkspaceMigrationOperation& completedOperation(WorkspaceCatalogDocument& d)
{
    return d.migrationOperations[1];
}

void setRatio(WorkspaceLayoutDefinition& layout, double ratio)
{
    layout.root = WorkspaceLayoutNodeDefinition::split(uuid(30), WorkspaceAxis::columns, ratio,
                                                       WorkspaceLayoutNodeDefinition::member(uuid(20)),
                                                       WorkspaceLayoutNodeDefinition::member(uuid(21)));
}

void setCoverPath(WorkspaceCatalogDocument& d, const QString& path)
{
    scene(d).lastClosedSnapshot->relativePath = path;
}

struct RuleCase {
    const char* name;
    std::function<void(WorkspaceCatalogDocument&)> mutate;
    std::optional<WorkspaceRepositoryError> expected; // nothing: the document passes
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class CatalogRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CatalogRule, ReportsTheFirstBrokenRuleAndChangesNothing)
{
    WorkspaceCatalogDocument document = validCatalog();
    GetParam().mutate(document);
    const WorkspaceCatalogDocument before = document;
    const FakeDescriptorValidator validator;
    try {
        WorkspaceCatalogValidation::validateDocument(document, validator);
        EXPECT_FALSE(GetParam().expected) << "passed, expected "
                                          << L10n::localizedDescription(*GetParam().expected).toStdString();
    } catch (const WorkspaceRepositoryError& error) {
        ASSERT_TRUE(GetParam().expected) << L10n::localizedDescription(error).toStdString();
        EXPECT_EQ(error, *GetParam().expected) << L10n::localizedDescription(error).toStdString();
    }
    // As text, so that a NaN the case planted compares equal to itself.
    EXPECT_EQ(document.toJson().dump(), before.toJson().dump());
}

INSTANTIATE_TEST_SUITE_P(
    Document, CatalogRule,
    ::testing::Values(
        RuleCase{"ValidBase", [](auto&) {}, std::nullopt},
        RuleCase{"OtherSchemaBeforeAnyOtherRule",
                 [](auto& d) {
                     d.schemaVersion = 3;
                     d.workspaces.push_back(d.workspaces[0]);
                 },
                 WorkspaceRepositoryError::unsupportedSchema(3, 2)},
        RuleCase{"DuplicateSceneIDs", [](auto& d) { d.workspaces.push_back(d.workspaces[0]); },
                 invalid("存在重复的 Scene ID")},
        RuleCase{"DuplicateReceiptIDs",
                 [](auto& d) { d.completedOperations.push_back(d.completedOperations[0]); },
                 invalid("存在重复的操作 ID")},
        RuleCase{"ReceiptRevisionAboveTheCatalog", [](auto& d) { d.completedOperations[0].catalogRevision = 4; },
                 invalid(kReceipt)},
        RuleCase{"ReceiptRevisionZero", [](auto& d) { d.completedOperations[0].catalogRevision = 0; },
                 invalid(kReceipt)},
        RuleCase{"ReceiptWithEmptyFingerprint", [](auto& d) { d.completedOperations[0].requestFingerprint.clear(); },
                 invalid(kReceipt)},
        RuleCase{"ReceiptsAndOperationsOfADeletedScene", [](auto& d) { d.workspaces.clear(); }, std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    Scene, CatalogRule,
    ::testing::Values(
        RuleCase{"BlankName", [](auto& d) { scene(d).name = QStringLiteral("   "); }, invalid("Scene 名称为空")},
        RuleCase{"NameOfLineBreaks", [](auto& d) { scene(d).name = QStringLiteral("\n\t\u3000"); },
                 invalid("Scene 名称为空")},
        RuleCase{"RevisionZero", [](auto& d) { scene(d).revision = 0; },
                 invalid("已保存 Scene 的修订号必须大于 0")},
        RuleCase{"BoundToSpaceZero",
                 [](auto& d) {
                     WorkspaceLocationEvidence place = evidence();
                     place.spaceID = 0;
                     scene(d).location = WorkspaceLocationBinding::bound(place);
                 },
                 invalid(kEvidence)},
        RuleCase{"BoundToABlankSpaceUUID",
                 [](auto& d) {
                     WorkspaceLocationEvidence place = evidence();
                     place.spaceUUID = QStringLiteral(" ");
                     scene(d).location = WorkspaceLocationBinding::bound(place);
                 },
                 invalid(kEvidence)},
        RuleCase{"ConfirmationWithoutReason",
                 [](auto& d) { scene(d).location = WorkspaceLocationBinding::needsConfirmation(evidence(), {}); },
                 invalid("位置待确认缺少原因")},
        RuleCase{"NoMembersButBound", [](auto& d) { scene(d).members.clear(); },
                 invalid("全部配置成员已移除，Scene 必须清除位置绑定")},
        RuleCase{"NoMembersUnboundWithLayout",
                 [](auto& d) {
                     scene(d).members.clear();
                     scene(d).location = WorkspaceLocationBinding::unbound();
                 },
                 std::nullopt},
        RuleCase{"NoMembersUnboundWithoutLayout",
                 [](auto& d) {
                     scene(d).members.clear();
                     scene(d).layout = {};
                     scene(d).location = WorkspaceLocationBinding::unbound();
                 },
                 std::nullopt},
        RuleCase{"DuplicateMemberIDs", [](auto& d) { scene(d).members[1].memberID = uuid(10); },
                 invalidScene("Scene %1$@ 存在重复成员 ID")},
        RuleCase{"TwoMembersInOneTile", [](auto& d) { scene(d).members[1].layoutLeafID = uuid(20); },
                 invalidScene("Scene %1$@ 存在重复布局叶子")},
        RuleCase{"MemberWithoutLayoutRoot",
                 [](auto& d) {
                     scene(d).members.pop_back();
                     scene(d).layout = {};
                 },
                 invalidScene(kMembersOutsideLayout)},
        RuleCase{"MemberInNoTile", [](auto& d) { scene(d).members[1].layoutLeafID = uuid(29); },
                 invalidScene(kMembersOutsideLayout)},
        RuleCase{"LayoutNamingALeafTwice",
                 [](auto& d) {
                     scene(d).layout.root = WorkspaceLayoutNodeDefinition::split(
                         uuid(30), WorkspaceAxis::rows, 0.5, *scene(d).layout.root,
                         WorkspaceLayoutNodeDefinition::member(uuid(20)));
                 },
                 invalidScene(kMembersOutsideLayout)},
        RuleCase{"ThreeTilesTwoMembers",
                 [](auto& d) {
                     scene(d).layout.root = WorkspaceLayoutNodeDefinition::split(
                         uuid(31), WorkspaceAxis::rows, 0.5, *scene(d).layout.root,
                         WorkspaceLayoutNodeDefinition::member(uuid(22)));
                 },
                 std::nullopt},
        RuleCase{"RatioNearOne", [](auto& d) { setRatio(scene(d).layout, 0.999); }, std::nullopt},
        RuleCase{"RatioZero", [](auto& d) { setRatio(scene(d).layout, 0); }, invalidScene(kRatio)},
        RuleCase{"RatioOne", [](auto& d) { setRatio(scene(d).layout, 1); }, invalidScene(kRatio)},
        RuleCase{"RatioAboveOne", [](auto& d) { setRatio(scene(d).layout, 1.2); }, invalidScene(kRatio)},
        RuleCase{"RatioNaN", [](auto& d) { setRatio(scene(d).layout, std::nan("")); }, invalidScene(kRatio)},
        RuleCase{"MinimumWidthZero", [](auto& d) { scene(d).layout.minimumSizes[0].width = 0; },
                 invalidScene(kMinimumSize)},
        RuleCase{"MinimumSizeInfinite",
                 [](auto& d) { scene(d).layout.minimumSizes[0].height = std::numeric_limits<double>::infinity(); },
                 std::nullopt},
        RuleCase{"MinimumSizeOfAnotherLeaf", [](auto& d) { scene(d).layout.minimumSizes[0].layoutLeafID = uuid(29); },
                 invalidScene(kMinimumSize)},
        RuleCase{"BundleIdentifierDiffersInCase",
                 [](auto& d) {
                     scene(d).members[0].applicationBundleIdentifier = QStringLiteral("com.example.Editor");
                 },
                 invalidScene(kEnvelope)},
        RuleCase{"BundleIdentifierInAnotherNormalForm",
                 [](auto& d) {
                     scene(d).members[0].applicationBundleIdentifier = QStringLiteral("com.example.caf\u00E9");
                     scene(d).members[0].reopenDescriptor.applicationBundleIdentifier =
                         QStringLiteral("com.example.cafe\u0301");
                 },
                 std::nullopt},
        RuleCase{"EmptyBundleIdentifiers",
                 [](auto& d) {
                     scene(d).members[0].applicationBundleIdentifier.clear();
                     scene(d).members[0].reopenDescriptor.applicationBundleIdentifier.clear();
                 },
                 invalidScene(kEnvelope)},
        RuleCase{"DescriptorVersionZero", [](auto& d) { scene(d).members[0].reopenDescriptor.schemaVersion = 0; },
                 invalidScene(kEnvelope)},
        RuleCase{"BlankVerificationStrategy",
                 [](auto& d) { scene(d).members[0].reopenDescriptor.verificationStrategy = QStringLiteral(" "); },
                 invalidScene(kEnvelope)},
        RuleCase{"BarePayloadValue", [](auto& d) { scene(d).members[0].reopenDescriptor.payloadJSON = "5"; },
                 std::nullopt},
        RuleCase{"PayloadNotJSON", [](auto& d) { scene(d).members[0].reopenDescriptor.payloadJSON = "{oops"; },
                 invalid("Scene %1$@ 的恢复描述无法由适配器解释并验证：%2$@ %3$@，%4$@",
                         {L10n::argumentText(uuid(1)), QStringLiteral("NSCocoaErrorDomain"), QStringLiteral("4864"),
                          L10n::text(L10n::Message(QStringLiteral("未能读取数据，因为它的格式不正确。")))})},
        RuleCase{"AdapterRefuses",
                 [](auto& d) { scene(d).members[1].reopenDescriptor.adapterID = QStringLiteral("refused"); },
                 invalid("Scene %1$@ 的恢复描述无法由适配器解释并验证：%2$@ %3$@，%4$@",
                         {L10n::argumentText(uuid(1)), QStringLiteral("Test.Adapter"), QStringLiteral("-7"),
                          L10n::text(L10n::Message(QStringLiteral("适配器拒绝")))})},
        RuleCase{"AnchorAtTopLeftCorner", [](auto& d) { scene(d).placement.normalizedAnchor = {0, 1}; },
                 std::nullopt},
        RuleCase{"AnchorOutside", [](auto& d) { scene(d).placement.normalizedAnchor = {-0.1, 0.5}; },
                 invalidScene(kPlacement)},
        RuleCase{"CapturedFrameWithoutHeight", [](auto& d) { scene(d).placement.capturedVisibleFrame.size.height = 0; },
                 invalidScene(kPlacement)},
        // The file cannot hold an infinite number, so such a placement could never be saved.
        RuleCase{"InfiniteContainer",
                 [](auto& d) { scene(d).placement.containerSize.width = std::numeric_limits<double>::infinity(); },
                 invalidScene(kPlacement)},
        RuleCase{"InfiniteCapturedHeight",
                 [](auto& d) {
                     scene(d).placement.capturedVisibleFrame.size.height = std::numeric_limits<double>::infinity();
                 },
                 invalidScene(kPlacement)},
        RuleCase{"CapturedOriginFarAway", [](auto& d) { scene(d).placement.capturedVisibleFrame.origin = {-5e6, 7e6}; },
                 std::nullopt},
        RuleCase{"CapturedOriginInfinite",
                 [](auto& d) {
                     scene(d).placement.capturedVisibleFrame.origin.x = -std::numeric_limits<double>::infinity();
                 },
                 invalidScene(kPlacement)},
        RuleCase{"CapturedOriginNaN", [](auto& d) { scene(d).placement.capturedVisibleFrame.origin.y = std::nan(""); },
                 invalidScene(kPlacement)},
        RuleCase{"CoverPathWithEmptyComponent", [](auto& d) { setCoverPath(d, QStringLiteral("covers//a.png")); },
                 std::nullopt},
        RuleCase{"CoverPathAbsolute", [](auto& d) { setCoverPath(d, QStringLiteral("/covers/a.png")); },
                 invalidScene(kCover)},
        RuleCase{"CoverPathClimbingOut", [](auto& d) { setCoverPath(d, QStringLiteral("covers/../a.png")); },
                 invalidScene(kCover)},
        RuleCase{"CoverPathBlank", [](auto& d) { setCoverPath(d, QStringLiteral("   ")); }, invalidScene(kCover)},
        RuleCase{"CoverPathWithNUL", [](auto& d) { setCoverPath(d, QStringLiteral("covers/a") + QChar(u'\0') + QStringLiteral(".png")); },
                 invalidScene(kCover)},
        RuleCase{"CoverOfALaterRevision", [](auto& d) { scene(d).lastClosedSnapshot->definitionRevision = 3; },
                 invalidScene(kCover)}));

INSTANTIATE_TEST_SUITE_P(
    Journal, CatalogRule,
    ::testing::Values(
        RuleCase{"DuplicateOperationIDs",
                 [](auto& d) { completedOperation(d).intent.operationID = activeOperation(d).intent.operationID; },
                 invalid("存在重复的迁移操作或提交 ID")},
        RuleCase{"DuplicateCompletionIDs",
                 [](auto& d) { activeOperation(d).completionOperationID = uuid(43); },
                 invalid("存在重复的迁移操作或提交 ID")},
        RuleCase{"CancelledWithACompletionReceipt", [](auto& d) { completedOperation(d).status = Status::cancelled; },
                 invalid(kCompletionReceipt)},
        RuleCase{"TwoActiveForOneScene",
                 [](auto& d) {
                     d.migrationOperations.push_back(verifiedOperation(44, 45, Status::active));
                 },
                 invalid("同一个 Scene 存在多个正在执行的迁移")},
        RuleCase{"OneActiveOneCancelled",
                 [](auto& d) { d.migrationOperations.push_back(verifiedOperation(44, 45, Status::cancelled)); },
                 std::nullopt},
        RuleCase{"OperationIDOfAReceipt", [](auto& d) { activeOperation(d).intent.operationID = uuid(50); },
                 invalid("迁移 ID 与其他请求 ID 冲突")},
        RuleCase{"OperationIDOfACompletion", [](auto& d) { activeOperation(d).intent.operationID = uuid(41); },
                 invalid("迁移 ID 与其他请求 ID 冲突")},
        RuleCase{"CompletedWithoutReceipt", [](auto& d) { d.completedOperations.pop_back(); },
                 invalid(kCompletionReceipt)},
        RuleCase{"ReceiptOfAnotherScene", [](auto& d) { d.completedOperations[1].workspaceID = uuid(2); },
                 invalid(kCompletionReceipt)},
        RuleCase{"CompletionReceiptWithoutRevision",
                 [](auto& d) { d.completedOperations[1].resultingWorkspaceRevision.reset(); },
                 invalid(kCompletionReceipt)},
        RuleCase{"VersionZero", [](auto& d) { activeOperation(d).operationVersion = 0; },
                 invalid("迁移版本或固定成员集合无效")},
        RuleCase{"NoPinnedMembers", [](auto& d) { activeOperation(d).intent.members.clear(); },
                 invalid("迁移版本或固定成员集合无效")},
        RuleCase{"ViewpointWithoutFrontmost",
                 [](auto& d) { activeOperation(d).viewpointBefore.frontmostApplicationBundleIdentifier.clear(); },
                 invalid(kViewpoint)},
        RuleCase{"ViewpointListingADisplayTwice",
                 [](auto& d) {
                     auto& displays = activeOperation(d).intent.initialViewpoint.displays;
                     displays.push_back(displays[0]);
                 },
                 invalid(kViewpoint)},
        RuleCase{"TargetOfAnotherRun", [](auto& d) { activeOperation(d).target.runtimeSessionID = uuid(77); },
                 invalid("迁移目标与视角的运行会话不一致")},
        RuleCase{"OriginalPositionOfAnotherRun",
                 [](auto& d) { activeOperation(d).intent.members[1].originalPosition.runtimeSessionID = uuid(77); },
                 invalid("迁移成员原位置未经本次运行核验")},
        RuleCase{"DraftRatioOne", [](auto& d) { setRatio(activeOperation(d).draft.layout, 1); }, invalid(kDraft)},
        RuleCase{"InitialDraftWithInfiniteMinimum",
                 [](auto& d) {
                     activeOperation(d).intent.initialDraft.layout.minimumSizes[0].width =
                         std::numeric_limits<double>::infinity();
                 },
                 invalid(kDraft)},
        RuleCase{"DraftWithInfiniteContainer",
                 [](auto& d) {
                     activeOperation(d).draft.placement.containerSize.width = std::numeric_limits<double>::infinity();
                 },
                 invalid(kPlacementDraft)},
        RuleCase{"DraftWithNaNOrigin",
                 [](auto& d) { activeOperation(d).draft.placement.capturedVisibleFrame.origin.x = std::nan(""); },
                 invalid(kPlacementDraft)}));

void addReading(WorkspaceCatalogDocument& d, int member, std::uint64_t version, std::uint64_t sequence, Phase phase)
{
    activeOperation(d).progress.push_back(reading(member, version, sequence, phase));
}

INSTANTIATE_TEST_SUITE_P(
    Progress, CatalogRule,
    ::testing::Values(
        RuleCase{"RisingSequences",
                 [](auto& d) {
                     addReading(d, 10, 1, 2, Phase::notStarted);
                     addReading(d, 10, 1, 3, Phase::notStarted);
                 },
                 std::nullopt},
        RuleCase{"RepeatedSequence", [](auto& d) { addReading(d, 10, 1, 1, Phase::notStarted); },
                 invalid(kProgress)},
        RuleCase{"FirstSequenceZero", [](auto& d) { activeOperation(d).progress[0].sequence = 0; },
                 invalid(kProgress)},
        RuleCase{"VersionsCountApart",
                 [](auto& d) {
                     activeOperation(d).operationVersion = 2;
                     activeOperation(d).finalVerification.reset();
                     addReading(d, 10, 1, 5, Phase::notStarted);
                     addReading(d, 10, 2, 1, Phase::notStarted);
                 },
                 std::nullopt},
        RuleCase{"ReadingOfALaterVersion", [](auto& d) { addReading(d, 10, 2, 1, Phase::notStarted); },
                 invalid(kProgress)},
        RuleCase{"ReadingOfAStranger", [](auto& d) { addReading(d, 12, 1, 1, Phase::notStarted); },
                 invalid(kProgress)},
        RuleCase{"PositionOfAnotherRun",
                 [](auto& d) { activeOperation(d).progress[0].observedPosition->runtimeSessionID = uuid(77); },
                 invalid("成员位置证据与读取会话不一致")},
        RuleCase{"VerifiedWithoutPosition", [](auto& d) { activeOperation(d).progress[0].observedPosition.reset(); },
                 invalid("已核验成员必须保留实际位置证据")},
        RuleCase{"FailedWithoutDiagnostics", [](auto& d) { addReading(d, 10, 1, 2, Phase::failed); },
                 invalid("迁移失败必须保留原始错误")},
        RuleCase{"DiagnosticWithoutDomain",
                 [](auto& d) {
                     addReading(d, 10, 1, 2, Phase::failed);
                     activeOperation(d).progress.back().diagnostics = {
                         {QStringLiteral("move"), {}, std::nullopt, QStringLiteral("failed"), std::nullopt, {},
                          std::nullopt, std::nullopt}};
                 },
                 invalid("迁移诊断缺少原始操作、错误域或信息")}));

INSTANTIATE_TEST_SUITE_P(
    Verification, CatalogRule,
    ::testing::Values(
        RuleCase{"CompletedWithoutVerification", [](auto& d) { completedOperation(d).finalVerification.reset(); },
                 invalid("迁移完成记录缺少全员核验")},
        RuleCase{"ViewpointNotPreservedWhileActive",
                 [](auto& d) { activeOperation(d).finalVerification->viewpointPreserved = false; }, std::nullopt},
        RuleCase{"ViewpointNotPreservedWhenCompleted",
                 [](auto& d) { completedOperation(d).finalVerification->viewpointPreserved = false; },
                 needsVerification(42, "当前桌面或前台应用未确认保持")},
        RuleCase{"OtherSpaceAfterwardsWhenCompleted",
                 [](auto& d) { completedOperation(d).finalVerification->viewpointAfter.displays[1].currentSpaceID = 13; },
                 needsVerification(42, "当前桌面或前台应用未确认保持")},
        RuleCase{"VerificationOfAnotherVersion",
                 [](auto& d) { activeOperation(d).finalVerification->operationVersion = 2; },
                 needsVerification(40, "核验结果不对应当前草稿、运行会话或视角基准")},
        RuleCase{"VerifiedBeforeTheViewpoint",
                 [](auto& d) { activeOperation(d).finalVerification->verifiedAt = at(249); },
                 needsVerification(40, "核验结果不对应当前草稿、运行会话或视角基准")},
        RuleCase{"VerificationWithBrokenViewpoint",
                 [](auto& d) { completedOperation(d).finalVerification->viewpointAfter.displays.clear(); },
                 invalid(kViewpoint)},
        RuleCase{"CompletedWithAMemberNotVerified",
                 [](auto& d) {
                     completedOperation(d).progress.push_back(reading(11, 1, 2, Phase::movedAwaitingLayout));
                 },
                 needsVerification(42, "存在未按当前草稿核验位置及布局的成员")},
        RuleCase{"CompletedWithAMemberReadAfterTheVerification",
                 [](auto& d) { completedOperation(d).progress[1].observedAt = at(401); },
                 needsVerification(42, "存在未按当前草稿核验位置及布局的成员")},
        RuleCase{"CompletedWithAMemberOnAnotherSpace",
                 [](auto& d) { completedOperation(d).progress[0].observedPosition->spaceUUID = QStringLiteral("X"); },
                 needsVerification(42, "存在未按当前草稿核验位置及布局的成员")}));

} // namespace
} // namespace sorvan
