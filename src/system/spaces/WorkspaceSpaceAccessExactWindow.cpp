/*
 * Checks that a window number or accessibility element still belongs to the process the caller
 * expects, before anything else is read about it. verifyExactWindow is the base: it asks for the
 * description of one window and reports it as present, absent or owned by another process, while
 * an unreadable answer leaves the value unset. readOrderedInState and verifyCandidateOwner run it
 * first and go on when its outcome fits, since a window number alone does not prove whose window
 * it is. verifyAccessibilityWindow works from the element instead, comparing its process before
 * asking for its number.
 */
#include "system/spaces/SpaceReadDiagnostics.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include "localisation/StringInterpolation.h"
#include "platform/WindowList.h"

#include <algorithm>

namespace sorvan {

namespace fn = platform::PrivateWindowServerFunctions;
using platform::Value;

namespace {

// Marks diagnostics where the system answered but the identity did not fit or could not be
// established, as opposed to a failed call or a malformed payload.
const QString identityDomain = QStringLiteral("SorvanIdentity");

// The outcome of an exact check as it appears in an owner-check detail.
QString outcomeText(const std::optional<WorkspaceSpaceWindowPresence>& presence)
{
    // No presence means the exact check itself failed, which differs from "absent", where the
    // query succeeded and found no window.
    if (!presence) {
        return QStringLiteral("none");
    }
    if (const auto* present = std::get_if<WorkspaceSpaceWindowPresence::Present>(&presence->value)) {
        return QStringLiteral("present(ownerPID: %1)")
            .arg(present->ownerPID ? QString::number(*present->ownerPID) : QStringLiteral("none"));
    }
    if (const auto* other = std::get_if<WorkspaceSpaceWindowPresence::DifferentProcess>(&presence->value)) {
        return QStringLiteral("differentProcess(actualPID: %1)").arg(other->actualPID);
    }
    return QStringLiteral("absent");
}

} // namespace

// An unset value means that nothing is known, while absent is a definite answer, so callers must
// keep the two apart. Present does not prove the owner either: its ownerPID may be empty even when
// a process was expected.
WorkspaceSpaceRead<WorkspaceSpaceWindowPresence>
WorkspaceSpaceAccess::verifyExactWindow(std::uint32_t windowID, std::optional<std::int32_t> expectedPID,
                                        const WorkspaceSpaceReadBatch& batch) const
{
    using Presence = WorkspaceSpaceWindowPresence;
    SpaceReadDiagnostics diagnostics(*this, L10n::Message(QStringLiteral("核对精确系统窗口存活")), batch);
    diagnostics.processIdentifier = expectedPID;
    diagnostics.windowID = windowID;
    const auto failed = [&](const char* domain, const char* detail) {
        return diagnostics.fail<Presence>(QString::fromLatin1(domain), L10n::Message(QString::fromUtf8(detail)));
    };
    const char* const noDescription = "CGWindowListCreateDescriptionFromArray 返回 NULL 或窗口编号无效";
    // Zero is refused before the query, with the same diagnostic as a query that returned nothing.
    if (windowID == 0) {
        return failed("CoreGraphics", noDescription);
    }
    const std::optional<Value> answer = system.windowList->createDescriptionFromArray({windowID});
    if (!answer) {
        return failed("CoreGraphics", noDescription);
    }
    const Value::Array* list = answer->array();
    // all_of is true for an empty list, so an answer without entries passes this check and is
    // reported as absent below, not as a malformed payload.
    if (!list || !std::all_of(list->begin(), list->end(), [](const Value& d) { return d.map() != nullptr; })) {
        return failed("CoreGraphicsPayload", "精确窗口元信息类型无法解析");
    }
    WorkspaceSpaceRead<Presence> read;
    read.batch = batch;
    if (list->empty()) {
        read.value = Presence::absent();
        return read;
    }
    // Anything but one entry carrying the requested number is a failure. With two entries, or with
    // number 41 returned for a query of 42, the owner read below could be that of another window.
    const Value* number = list->size() == 1 ? list->front().find(platform::WindowDescriptionKey::number) : nullptr;
    if (!number || !number->number() || number->number()->uint32Value() != windowID) {
        return failed("CoreGraphicsPayload", "精确窗口查询未返回唯一匹配编号");
    }
    // A window without a readable owner does exist, so it is present with no process.
    // readOrderedInState and verifyCandidateOwner reject that case themselves when they need a
    // match.
    const Value* owner = list->front().find(platform::WindowDescriptionKey::ownerPID);
    if (!owner || !owner->number()) {
        read.value = Presence::present(std::nullopt);
        return read;
    }
    const std::int32_t ownerPID = owner->number()->int32Value();
    // With owner 700, an expected process of 500 gives differentProcess(700); an expected 700, or
    // no expectation, gives present(700).
    read.value = !expectedPID || ownerPID == *expectedPID ? Presence::present(ownerPID)
                                                          : Presence::differentProcess(ownerPID);
    return read;
}

// The checks run from the element's process to its window number, and the first one that fails
// ends the read with its own diagnostic. Without an expected process, the identity comparison is
// skipped and the number is returned for whichever process owns the element.
WorkspaceSpaceRead<std::uint32_t>
WorkspaceSpaceAccess::verifyAccessibilityWindow(const platform::AccessibilityElement& element,
                                                std::optional<std::int32_t> expectedPID,
                                                const WorkspaceSpaceReadBatch& batch) const
{
    SpaceReadDiagnostics diagnostics(*this, L10n::Message(QStringLiteral("核对 AX 窗口编号")), batch);
    diagnostics.processIdentifier = expectedPID;
    if (!native->axWindow) {
        return diagnostics.failMissingSymbols<std::uint32_t>({fn::getWindowName});
    }
    std::int32_t elementPID = 0;
    // No element has no process: the pid read refuses it as an illegal argument.
    const platform::AXError pidResult =
        element ? element->processIdentifier(elementPID) : platform::AXErrorCode::illegalArgument;
    if (pidResult != platform::AXErrorCode::success) {
        return diagnostics.fail<std::uint32_t>(QStringLiteral("AXError"),
                                               L10n::Message(QStringLiteral("AXUIElementGetPid 失败")), pidResult);
    }
    // Compared before the number is requested, so an element of another process never yields a
    // window number.
    if (expectedPID && elementPID != *expectedPID) {
        return diagnostics.fail<std::uint32_t>(identityDomain,
                                               L10n::message("AX 进程 ", elementPID, " 与预期进程 ", *expectedPID, " 不一致"));
    }
    // From here on the diagnostics name the process actually read, which matters when the caller
    // gave none.
    diagnostics.processIdentifier = elementPID;
    std::uint32_t windowNumber = 0;
    const platform::AXError windowResult = native->axWindow(element, &windowNumber);
    if (windowResult != platform::AXErrorCode::success) {
        return diagnostics.fail<std::uint32_t>(QStringLiteral("AXError"),
                                               L10n::Message(QStringLiteral("_AXUIElementGetWindow 失败")), windowResult);
    }
    // A successful call can still leave the number at zero, its initial value here. Zero is not
    // accepted as a window, in line with verifyExactWindow.
    if (windowNumber == 0) {
        diagnostics.windowID = 0;
        return diagnostics.fail<std::uint32_t>(QStringLiteral("SkyLightPayload"),
                                               L10n::Message(QStringLiteral("_AXUIElementGetWindow 成功但编号为 0")));
    }
    WorkspaceSpaceRead<std::uint32_t> read;
    read.value = windowNumber;
    read.batch = batch;
    return read;
}

// The ordering query is given just a connection and a window number, so the owner is confirmed
// beforehand. False means the window server answered that the window is not ordered in; every
// failure leaves the value unset instead.
WorkspaceSpaceRead<bool> WorkspaceSpaceAccess::readOrderedInState(std::uint32_t windowID,
                                                                  std::optional<std::int32_t> expectedPID,
                                                                  const WorkspaceSpaceReadBatch& batch) const
{
    SpaceReadDiagnostics diagnostics(*this, L10n::Message(QStringLiteral("读取窗口显示序列状态")), batch);
    diagnostics.processIdentifier = expectedPID;
    diagnostics.windowID = windowID;
    if (!native->windowIsOrderedIn || !native->mainConnection) {
        return diagnostics.failMissingSymbols<bool>({fn::mainConnectionIDName, fn::windowIsOrderedInName});
    }
    const std::int32_t connection = native->mainConnection();
    if (connection == 0) {
        return diagnostics.failNoConnection<bool>();
    }
    // The check runs immediately before the ordering query, to keep short the time in which the
    // number could come to mean something else.
    WorkspaceSpaceRead<WorkspaceSpaceWindowPresence> exact = verifyExactWindow(windowID, expectedPID, batch);
    // The failed check has already described its cause, so its diagnostics are passed on without
    // one of this read's own.
    if (!exact.value) {
        WorkspaceSpaceRead<bool> read;
        read.diagnostics = std::move(exact.diagnostics);
        read.batch = batch;
        return read;
    }
    const auto& presence = exact.value->value;
    if (std::holds_alternative<WorkspaceSpaceWindowPresence::Absent>(presence)) {
        return diagnostics.fail<bool>(identityDomain,
                                      L10n::Message(QStringLiteral("本次精确系统窗口查询未找到该窗口，显示序列状态未知")));
    }
    if (const auto* other = std::get_if<WorkspaceSpaceWindowPresence::DifferentProcess>(&presence)) {
        return diagnostics.fail<bool>(identityDomain,
                                      L10n::message("系统窗口属于进程 ", other->actualPID, "，与预期进程不一致"));
    }
    // An unknown owner cannot confirm an expected process, so it is refused. Without an
    // expectation the read continues, because there is nothing to compare.
    if (expectedPID && !std::get<WorkspaceSpaceWindowPresence::Present>(presence).ownerPID) {
        return diagnostics.fail<bool>(identityDomain,
                                      L10n::Message(QStringLiteral("系统未返回窗口所属进程，无法核对显示序列读取身份")));
    }
    // Starts at a value that is neither 0 nor 1, so a call that reports success without writing
    // its output is caught by the range check below and not taken for false.
    std::uint8_t output = 0xFF;
    const std::int32_t result = native->windowIsOrderedIn(connection, windowID, &output);
    const int byte = output;
    // The result code is judged before the byte, which means nothing after a failed call and is
    // quoted in the diagnostic just as raw output.
    if (result != platform::CGErrorCode::success) {
        return diagnostics.fail<bool>(QStringLiteral("CGError"),
                                      L10n::message("SLSWindowIsOrderedIn 失败；原始输出值=", byte), result);
    }
    if (byte != 0 && byte != 1) {
        return diagnostics.fail<bool>(QStringLiteral("SkyLightPayload"),
                                      L10n::message("SLSWindowIsOrderedIn 成功但输出不是布尔值：", byte));
    }
    WorkspaceSpaceRead<bool> read;
    read.value = byte == 1;
    read.batch = batch;
    return read;
}

platform::AccessibilityElement WorkspaceSpaceAccess::remoteAccessibilityElement(std::int32_t processIdentifier,
                                                                              std::uint64_t elementIdentifier) const
{
    // Without the native function the result is a null element, and no diagnostic is given.
    // verifyAccessibilityWindow turns such an element into an illegal-argument failure.
    if (!native->remoteElement) {
        return nullptr;
    }
    return native->remoteElement(remoteToken(processIdentifier, elementIdentifier));
}

// Combines two separate reads: the owner first, then the window's Spaces. The operation and Space
// passed in serve to label the diagnostic of a refusal and do not affect the check.
WorkspaceSpaceRead<std::set<WorkspaceSpaceID>>
WorkspaceSpaceAccess::verifyCandidateOwner(std::uint32_t windowID, std::int32_t expectedPID,
                                           const WorkspaceSpaceReadBatch& batch, const QString& operation,
                                           WorkspaceSpaceID spaceID) const
{
    WorkspaceSpaceRead<WorkspaceSpaceWindowPresence> exact = verifyExactWindow(windowID, expectedPID, batch);
    if (exact.value) {
        // ownerPID is optional, and an empty optional never equals a number, so a window with an
        // unknown owner fails here just as one of another process does.
        if (const auto* present = std::get_if<WorkspaceSpaceWindowPresence::Present>(&exact.value->value);
            present && present->ownerPID == expectedPID) {
            return readWindowSpaces(windowID, expectedPID, batch);
        }
    }
    SpaceReadDiagnostics diagnostics(*this, operation, batch);
    diagnostics.processIdentifier = expectedPID;
    diagnostics.windowID = windowID;
    WorkspaceSpaceRead<std::set<WorkspaceSpaceID>> read;
    // The diagnostics of the exact check come first and the refusal last, so the list reads from
    // cause to consequence. The value stays unset, which callers must not read as a window on no
    // Space.
    read.diagnostics = std::move(exact.diagnostics);
    read.diagnostics.push_back(
        diagnostics.make(identityDomain, L10n::message("窗口所属进程未通过核对；实际=", outcomeText(exact.value)),
                         std::nullopt, {spaceID}));
    read.batch = batch;
    return read;
}

} // namespace sorvan
