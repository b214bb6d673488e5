/*
 * Turns each refusal case into words, and for the log adds the window's identifier to them. Both
 * text forms start from the same visitor, so the wording for a person and for the log cannot drift
 * apart.
 */
#include "overview/OverviewApplicationActivationError.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

namespace {

// Words only: the window's identifier is for the log (errorDescription).
struct Describe {
    L10n::Message operator()(const OverviewApplicationActivationError::WindowNotFound&) const
    {
        return L10n::Message(QStringLiteral("实时窗口已不存在"));
    }
    L10n::Message operator()(const OverviewApplicationActivationError::NotApplication&) const
    {
        return L10n::Message(QStringLiteral("目标不是 App 窗口"));
    }
    L10n::Message operator()(const OverviewApplicationActivationError::CapabilityUnavailable&) const
    {
        return L10n::Message(QStringLiteral("目标窗口不支持安全置前"));
    }
    L10n::Message operator()(const OverviewApplicationActivationError::AccessibilityIdentityUnavailable&) const
    {
        return L10n::Message(QStringLiteral("目标窗口缺少保留的 AX 身份"));
    }
};

} // namespace

LiveWindowID OverviewApplicationActivationError::windowID() const
{
    // The generic lambda compiles only while every case has a windowID of this type; a new case
    // must carry one too.
    return std::visit([](const auto& c) { return c.windowID; }, cases());
}

QString OverviewApplicationActivationError::errorDescription() const
{
    // The result reads as the words, then " window=" and the identifier; toUpper applies to the
    // identifier alone.
    return L10n::text(localizedDescription()) + QStringLiteral(" window=")
        + windowID().rawValue.toString(QUuid::WithoutBraces).toUpper();
}

QString OverviewApplicationActivationError::domain() const
{
    return QStringLiteral("Sorvan.OverviewApplicationActivationError");
}

L10n::Message OverviewApplicationActivationError::localizedDescription() const
{
    // Visiting needs a matching overload for each case, so a case added to the variant does not
    // compile until Describe has words for it.
    return std::visit(Describe{}, cases());
}

} // namespace sorvan
