/*
 * Reads accessibility attributes of a window's element and turns the result codes into values,
 * plain "not there" answers or logged errors. The readers pass their code to controlError, which
 * returns on success alone, so whatever follows such a call can count on success. booleanAttribute
 * adds a type check on top of copyAttribute, while optionalAttribute and isAttributeSettable take
 * out the codes that mean absence before handing on the rest.
 */
#include "system/windows/WorkspaceWindowAccess.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowOperationWords.h"

namespace sorvan {

using platform::AccessibilityElement;
using platform::AccessibilityValue;
namespace AXErrorCode = platform::AXErrorCode;

namespace {

QString readOperation(const QString& attribute)
{
    return L10n::text(attributeReadWords(attribute));
}

// What a refused accessibility call means to a person, and what they can do about it.
QString refusalInWords(platform::AXError code)
{
    if (code == AXErrorCode::apiDisabled)
        return L10n::text(L10n::message("Sorvan 没有辅助功能权限；请在系统设置中允许后重试"));
    if (code == AXErrorCode::invalidUIElement)
        return L10n::text(L10n::message("窗口已关闭或应用已退出；请重新打开窗口后再试"));
    if (code == AXErrorCode::cannotComplete)
        return L10n::text(unansweredRequestWords());
    // Every code not singled out above ends here, success included, so a caller must rule success
    // out first, as controlError does.
    return L10n::text(L10n::message("应用拒绝了此操作；请稍后重试"));
}

} // namespace

void WorkspaceWindowAccess::controlError(platform::AXError code, const WorkspaceWindowID& id, const QString& operation)
{
    requireOnActor("controlError");
    if (code == AXErrorCode::success) {
        return;
    }
    // Not localised: the code and the process are for whoever reads the log or the report.
    const QString detail = QStringLiteral("AXError=%1 (%2)；PID=%3").arg(code).arg(platform::axErrorName(code)).arg(id.pid);
    WorkspaceControlError error(operation, id.application, id.windowID, detail, code);
    // Kept apart from the detail: a cannotComplete for pid 42 has a detail ending in PID=42, while
    // the person is shown the words for an unanswered request.
    error.shownDetail = refusalInWords(code);
    failControl(std::move(error));
}

AccessibilityValue WorkspaceWindowAccess::copyAttribute(const AccessibilityElement& element, const QString& attribute,
                                                        const WorkspaceWindowID& id)
{
    requireOnActor("copyAttribute");
    std::optional<AccessibilityValue> value;
    const platform::AXError code = element->copyAttributeValue(attribute, value);
    const QString operation = readOperation(attribute);
    controlError(code, id, operation);
    // Only a success gets this far, and it does not prove that a value came with it; without this
    // check the dereference below would read an empty optional.
    if (!value) {
        failControl(WorkspaceControlError(operation, id.application, id.windowID,
                                          L10n::text(L10n::Message(QStringLiteral("AX 成功回复缺少值")))));
    }
    return *value;
}

bool WorkspaceWindowAccess::booleanAttribute(const AccessibilityElement& element, const QString& attribute,
                                             const WorkspaceWindowID& id)
{
    const AccessibilityValue value = copyAttribute(element, attribute, id);
    // Tests whether there is a boolean, not what it says: a readable false is returned as false,
    // and only a value of another type goes on to the error.
    if (const std::optional<bool> flag = value.boolean()) {
        return *flag;
    }
    WorkspaceControlError error(readOperation(attribute), id.application, id.windowID,
                                L10n::text(L10n::message("预期 Boolean，实际类型=", value.typeID(), "；PID=", id.pid)));
    error.shownDetail = L10n::text(unansweredRequestWords());
    failControl(std::move(error));
}

std::optional<AccessibilityValue> WorkspaceWindowAccess::optionalAttribute(const AccessibilityElement& element,
                                                                         const QString& attribute,
                                                                         const WorkspaceWindowID& id)
{
    requireOnActor("optionalAttribute");
    std::optional<AccessibilityValue> value;
    const platform::AXError code = element->copyAttributeValue(attribute, value);
    // Must come before controlError, which would make errors of both codes. A success without a
    // value also ends as none here, where copyAttribute fails.
    if (code == AXErrorCode::noValue || code == AXErrorCode::attributeUnsupported) {
        return std::nullopt;
    }
    controlError(code, id, readOperation(attribute));
    return value;
}

bool WorkspaceWindowAccess::isAttributeSettable(const AccessibilityElement& element, const QString& attribute,
                                                const WorkspaceWindowID& id)
{
    requireOnActor("isAttributeSettable");
    bool settable = false;
    const platform::AXError code = element->isAttributeSettable(attribute, settable);
    // Answered before controlError, which would throw for it. Other failures do throw, so false
    // means "unsupported" or "not settable", not a check that failed.
    if (code == AXErrorCode::attributeUnsupported) {
        return false;
    }
    controlError(code, id, L10n::text(attributeSettableCheckWords(attribute)));
    return settable;
}

} // namespace sorvan
