#include "overview/OverviewApplicationActivationError.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

namespace {

struct Describe {
    L10n::Message operator()(const OverviewApplicationActivationError::WindowNotFound& c) const
    {
        return L10n::message("实时窗口已不存在：", c.windowID.rawValue);
    }
    L10n::Message operator()(const OverviewApplicationActivationError::NotApplication& c) const
    {
        return L10n::message("目标不是 App 窗口：", c.windowID.rawValue);
    }
    L10n::Message operator()(const OverviewApplicationActivationError::CapabilityUnavailable& c) const
    {
        return L10n::message("目标窗口不支持安全置前：", c.windowID.rawValue);
    }
    L10n::Message operator()(const OverviewApplicationActivationError::AccessibilityIdentityUnavailable& c) const
    {
        return L10n::message("目标窗口缺少保留的 AX 身份：", c.windowID.rawValue);
    }
};

} // namespace

LiveWindowID OverviewApplicationActivationError::windowID() const
{
    return std::visit([](const auto& c) { return c.windowID; }, cases());
}

QString OverviewApplicationActivationError::errorDescription() const
{
    return L10n::text(localizedDescription());
}

QString OverviewApplicationActivationError::domain() const
{
    return QStringLiteral("Sorvan.OverviewApplicationActivationError");
}

L10n::Message OverviewApplicationActivationError::localizedDescription() const
{
    return std::visit(Describe{}, cases());
}

} // namespace sorvan
