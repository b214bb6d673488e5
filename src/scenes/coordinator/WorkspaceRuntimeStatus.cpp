/*
 * Answers two questions about a status from its variant alone: whether the Scene is busy, and
 * which line its card shows. Counts and names are put into words at each call, while stored texts
 * pass through as they are.
 */
#include "scenes/coordinator/WorkspaceRuntimeStatus.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

namespace {

struct DisplayText {
    std::optional<QString> operator()(const WorkspaceRuntimeStatus::Partial& c) const { return c.text; }
    std::optional<QString> operator()(const WorkspaceRuntimeStatus::Blocked& c) const { return c.text; }
    std::optional<QString> operator()(const WorkspaceRuntimeStatus::AwaitingWindows& c) const
    {
        // AwaitingWindows{3, 2} reads as 3 placed and 2 waiting; the two counts are independent,
        // not a part and its total.
        return L10n::text(L10n::message("已排列 ", c.applied, " 项 · ", c.pending, " 项等待窗口"));
    }
    std::optional<QString> operator()(const WorkspaceRuntimeStatus::Opening&) const
    {
        return L10n::text(L10n::Message(QStringLiteral("正在打开")));
    }
    std::optional<QString> operator()(const WorkspaceRuntimeStatus::Closing&) const
    {
        return L10n::text(L10n::Message(QStringLiteral("正在关闭")));
    }
    std::optional<QString> operator()(const WorkspaceRuntimeStatus::Deleting&) const
    {
        return L10n::text(L10n::Message(QStringLiteral("正在删除")));
    }
    // Catches the cases without an overload above: Closed, Open and Unconfirmed. A newly added
    // case would also land here and show no text, without a compile error.
    template <class AtRest>
    std::optional<QString> operator()(const AtRest&) const
    {
        return std::nullopt;
    }
};

} // namespace

bool WorkspaceRuntimeStatus::isTransient() const
{
    return std::holds_alternative<Opening>(case_) || std::holds_alternative<Closing>(case_)
        || std::holds_alternative<Deleting>(case_);
}

std::optional<QString> WorkspaceRuntimeStatus::displayText() const
{
    return std::visit(DisplayText{}, case_);
}

} // namespace sorvan
