/*
 * Builds the sentence a person reads for a window control failure, the counterpart of the detailed
 * log form. A visitor holding the action's title is applied to the cause and returns a message,
 * which is then resolved to text. Causes that call for the same advice share a sentence through
 * two helpers.
 */
#include "system/finder/FinderWindowControlFailure.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

namespace {

using Cause = FinderWindowControlFailureCause;

// What a person reads: which window is meant goes without the file manager's id or process
// numbers, and each sentence says what to try next. The details stay in the log form.
struct Shown {
    // Already localised when the visitor is made; it is inserted as it stands where a sentence
    // names the action.
    QString title;

    // The cause is left unnamed in this and the other overloads, so no id, process number or
    // platform description can slip into the text.
    L10n::Message operator()(const Cause::IdentityUnavailable&) const
    {
        return L10n::message("无法确认此 Finder 窗口的身份；请刷新后重试");
    }
    L10n::Message operator()(const Cause::FinderProcessChanged&) const
    {
        return L10n::message("Finder 已重新启动；请刷新后重试");
    }
    L10n::Message operator()(const Cause::SourceWindowAmbiguous&) const
    {
        return L10n::message("无法确定要", title, "的是哪个 Finder 窗口；请刷新后重试");
    }
    // A failed event, a failed property event and an event that could not be made read the same
    // here; only the log form tells them apart.
    L10n::Message operator()(const Cause::AppleEvent&) const { return refused(); }
    L10n::Message operator()(const Cause::FinderApplicationActivationRejected&) const
    {
        return L10n::message("系统未允许 Finder 切换到前台；请手动切换到 Finder 后重试");
    }
    L10n::Message operator()(const Cause::Enumeration&) const
    {
        return L10n::message("无法读取 Finder 的窗口列表；请刷新后重试");
    }
    L10n::Message operator()(const Cause::PropertyAppleEvent&) const { return refused(); }
    // This and the next two causes mean that an answer came but could not be used, hence one
    // sentence for wrong type, missing result and invalid bounds.
    L10n::Message operator()(const Cause::InvalidPropertyValue&) const { return unreadable(); }
    L10n::Message operator()(const Cause::PropertyResponseMissing&) const { return unreadable(); }
    L10n::Message operator()(const Cause::InvalidWindowBounds&) const { return unreadable(); }
    L10n::Message operator()(const Cause::BoundsVerificationFailed&) const
    {
        return L10n::message("此 Finder 窗口未到达目标位置和尺寸；请重试");
    }
    L10n::Message operator()(const Cause::StateVerificationFailed&) const
    {
        return L10n::message("此 Finder 窗口未达到目标状态；请重试");
    }
    L10n::Message operator()(const Cause::ActivationVerificationFailed&) const
    {
        return L10n::message("Finder 已响应，但此窗口未置于最前；请在 Finder 中手动切换到它");
    }
    L10n::Message operator()(const Cause::SourceWindowMissing&) const
    {
        return L10n::message("此 Finder 窗口已关闭；请刷新后重试");
    }
    L10n::Message operator()(const Cause::AppleEventDescriptorCreationFailed&) const { return refused(); }
    // Names closing outright instead of using the title, so it fits only a failed check after a
    // close request.
    L10n::Message operator()(const Cause::VerificationFailed&) const
    {
        return L10n::message("Finder 已响应关闭请求，但此窗口仍然打开；请在 Finder 中关闭它");
    }
    L10n::Message operator()(const Cause::WindowNotResizable&) const
    {
        return L10n::message("此 Finder 窗口当前不支持调整大小");
    }
    L10n::Message operator()(const Cause::ScreenUnavailable&) const
    {
        return L10n::message("无法确定此 Finder 窗口所在屏幕的可用区域；请检查显示器连接后重试");
    }
    L10n::Message operator()(const Cause::RestoreFrameUnavailable&) const
    {
        return L10n::message("此 Finder 窗口没有保存的还原位置和尺寸；请先调整到普通大小，再通过 Sorvan 最大化");
    }
    L10n::Message operator()(const Cause::OperationCancelled&) const { return L10n::message("操作已取消"); }

    // With the title for closing, "关闭", the sentence reads "Finder 未能完成关闭；请稍后重试".
    L10n::Message refused() const { return L10n::message("Finder 未能完成", title, "；请稍后重试"); }
    L10n::Message unreadable() const
    {
        return L10n::message("Finder 返回了无法识别的窗口信息；请刷新后重试");
    }
};

} // namespace

QString FinderWindowControlFailure::shownMessage() const
{
    // The visitor needs an overload for each alternative of the variant; a new cause stops the
    // build here until it has a sentence.
    return L10n::text(std::visit(Shown{localizedTitle(operation)}, cause.cases()));
}

} // namespace sorvan
