/*
 * Builds the texts, code and comparison of window-control errors, and inspects errors whose
 * concrete type the caller doesn't know. Two descriptions come from the same fields: the log form
 * adds the window token and keeps the raw detail, while the shown form drops the token and prefers
 * the readable detail. The Error overrides expose the shown form, so logging has to go through
 * loggedDescription to keep the numbers.
 */
#include "system/windows/records/WorkspaceControlError.h"
#include "system/windows/records/WorkspaceWindowReopenRequired.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

// shownDetail is not a parameter and starts empty, so the shown form falls back to detail until a
// caller assigns it.
WorkspaceControlError::WorkspaceControlError(QString operation, WorkspaceApplication application,
                                             std::optional<std::int32_t> windowID, QString detail,
                                             std::optional<std::int32_t> rawAXError,
                                             bool requiresAccessibilityPermission)
    : operation(std::move(operation))
    , application(std::move(application))
    , windowID(windowID)
    , detail(std::move(detail))
    , rawAXError(rawAXError)
    , requiresAccessibilityPermission(requiresAccessibilityPermission)
{
}

QString WorkspaceControlError::errorDescription() const
{
    QString text = application.title + QStringLiteral(" · ") + operation;
    // Tests presence, not value: token 0, an application instance as a whole, still prints as （窗口
    // 0）.
    if (windowID) {
        text += L10n::text(L10n::message("（窗口 ", *windowID, "）"));
    }
    return L10n::text(L10n::message(text, "：", detail));
}

QString WorkspaceControlError::shownDescription() const
{
    return L10n::text(L10n::message(application.title + QStringLiteral(" · ") + operation, "：",
                                    shownDetail.isEmpty() ? detail : shownDetail));
}

QString WorkspaceControlError::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceControlError");
}

long long WorkspaceControlError::code() const
{
    // A stored code of 0 and an absent one both come out as 0; rawAXError itself tells them apart.
    return rawAXError.value_or(0);
}

L10n::Message WorkspaceControlError::localizedDescription() const
{
    return L10n::readyText(shownDescription());
}

QString loggedDescription(const Error& error)
{
    // Both types must be tested before the general fallback, whose localized text leaves out their
    // tokens and codes.
    if (const auto* control = dynamic_cast<const WorkspaceControlError*>(&error))
        return control->errorDescription();
    if (const auto* reopen = dynamic_cast<const WorkspaceWindowReopenRequired*>(&error))
        return reopen->errorDescription();
    return L10n::localizedDescription(error);
}

bool operator==(const WorkspaceControlError& a, const WorkspaceControlError& b)
{
    return a.operation == b.operation && a.application == b.application && a.windowID == b.windowID
        && a.detail == b.detail && a.rawAXError == b.rawAXError
        && a.requiresAccessibilityPermission == b.requiresAccessibilityPermission;
}

bool requiresAccessibilityPermission(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined behaviour.
    if (!error)
        return false;
    try {
        // An exception_ptr gives no access to its object except by rethrowing, so the type test is
        // a catch clause.
        std::rethrow_exception(error);
    } catch (const WorkspaceControlError& control) {
        return control.requiresAccessibilityPermission;
    } catch (...) {
    }
    return false;
}

} // namespace sorvan
