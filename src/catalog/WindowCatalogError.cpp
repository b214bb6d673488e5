/*
 * Makes the texts of a catalog error. logDescription visits the held case with Describe, which
 * puts the identities concerned into the message, and errorDescription renders that same message
 * as a string. localizedDescription goes another way: it ignores the case and gives one fixed
 * sentence.
 */
#include "catalog/WindowCatalogError.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

namespace {

QString idText(const LiveWindowID& id)
{
    return L10n::argumentText(id.rawValue);
}

// Needs an overload for each case of the variant, or the std::visit in logDescription does not
// compile.
struct Describe {
    L10n::Message operator()(const WindowCatalogError::WindowNotFound& c) const
    {
        return L10n::message("实时窗口不存在：", idText(c.windowID));
    }
    L10n::Message operator()(const WindowCatalogError::SourceIdentityAlreadyRegistered& c) const
    {
        // The id is that of the window already holding the identity, not of the one the read
        // wanted to give it to.
        return L10n::message("原生窗口身份已关联到另一个实时窗口：", idText(c.existing));
    }
    L10n::Message operator()(const WindowCatalogError::DuplicateSourceIdentity& c) const
    {
        return L10n::message("同一次窗口快照包含重复来源身份：", c.identity);
    }
    L10n::Message operator()(const WindowCatalogError::DuplicateAccessibilityIdentity& c) const
    {
        return L10n::message("同一次窗口快照包含重复 AX 身份：", c.identity);
    }
    L10n::Message operator()(const WindowCatalogError::DuplicateWindowServerIdentity& c) const
    {
        return L10n::message("同一次窗口快照包含重复 WindowServer 身份：", c.identity);
    }
    L10n::Message operator()(const WindowCatalogError::WindowAlreadyOwned& c) const
    {
        return L10n::message("窗口已属于 Scene ", c.existing.workspaceID, " 的成员 ", c.existing.memberID, "，无法归属到 ",
                             c.requestedWorkspaceID, "/", c.requestedMemberID);
    }
    L10n::Message operator()(const WindowCatalogError::MemberAlreadyBound& c) const
    {
        return L10n::message("Scene 成员 ", c.workspaceID, "/", c.memberID, " 已绑定窗口 ", idText(c.existingWindowID));
    }
    L10n::Message operator()(const WindowCatalogError::OwnershipMismatch& c) const
    {
        // A window that belongs to no member has no actual ownership and is logged as nil.
        return L10n::message("窗口 ", idText(c.windowID), " 的归属不匹配：预期 ", c.expected, "，实际 ",
                             c.actual ? argumentText(*c.actual) : QStringLiteral("nil"));
    }
};

} // namespace

L10n::Message WindowCatalogError::logDescription() const
{
    return std::visit(Describe{}, cases());
}

QString WindowCatalogError::errorDescription() const
{
    return L10n::text(logDescription());
}

QString WindowCatalogError::domain() const
{
    return QStringLiteral("Sorvan.WindowCatalogError");
}

L10n::Message WindowCatalogError::localizedDescription() const
{
    // Says that the window list kept its last contents, which relies on a refused read leaving the
    // tables unchanged.
    return L10n::Message(QStringLiteral("读取到的窗口信息前后矛盾，窗口列表保留了上次的内容；请稍后刷新。"));
}

} // namespace sorvan
