/*
 * Decides whether a window card may offer raise, close or layout right now, and supplies the
 * reason as display text when it may not. The availability methods judge the window alone; the
 * action state methods look at the store's running operations first and then fall back on them.
 * The first check that fails returns, so the order of the checks picks the reason a person reads.
 * Finder windows take their own path, judged by the snapshot's identity and the Finder store's
 * opening and closing sets. Nothing here changes the store.
 */
#include "overview/OverviewStore.h"

#include "localisation/L10n.h"
#include "system/finder/WindowConsoleStore.h"

namespace sorvan {

namespace {

// The display text of a key, in the language in effect now.
QString displayText(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

OverviewCardActionState disabled(const char* key)
{
    return OverviewCardActionState::disabled(displayText(key));
}

// Read as current, the capability, an accessibility identity: in this order.
OverviewCardActionState availability(const OverviewApplicationCard& card, LiveWindowCapabilities capability,
                                     const char* missingCapability)
{
    if (!card.readState.isCurrent())
        return disabled("窗口信息尚未完成核对");
    if (!card.capabilities.contains(capability))
        return disabled(missingCapability);
    if (!card.accessibilityIdentity)
        return disabled("没有保留可核验的辅助功能窗口身份");
    return OverviewCardActionState::enabled();
}

} // namespace

OverviewCardActionState OverviewStore::raiseAvailability(const OverviewApplicationCard& card) const
{
    requireMainActor("OverviewStore::raiseAvailability");
    return availability(card, LiveWindowCapabilities::raise, "此窗口来源不支持安全置前");
}

OverviewCardActionState OverviewStore::closeAvailability(const OverviewApplicationCard& card) const
{
    requireMainActor("OverviewStore::closeAvailability");
    return availability(card, LiveWindowCapabilities::close, "此窗口没有可核验的系统关闭动作");
}

bool OverviewStore::isLayoutInProgress(const OverviewApplicationCard& card) const
{
    requireMainActor("OverviewStore::isLayoutInProgress");
    // Without an identity no layout target can be formed, so such a card counts as not being laid
    // out; the test also guards the dereference that follows.
    return card.accessibilityIdentity
        && layoutOperations.value().contains(WindowLayoutTarget::application(*card.accessibilityIdentity));
}

OverviewCardActionState OverviewStore::raiseActionState(const OverviewApplicationCard& card) const
{
    requireMainActor("OverviewStore::raiseActionState");
    // A layout outranks the other states: during one, a card that is also being raised shows the
    // layout text.
    if (isLayoutInProgress(card))
        return disabled("正在调整布局");
    if (applicationOperations.value().contains(card.id))
        return OverviewCardActionState::inProgress(displayText("正在置前"));
    return raiseAvailability(card);
}

OverviewCardActionState OverviewStore::closeActionState(const OverviewApplicationCard& card) const
{
    requireMainActor("OverviewStore::closeActionState");
    if (isLayoutInProgress(card))
        return disabled("正在调整布局");
    if (applicationCloseOperations.value().contains(card.id))
        return OverviewCardActionState::inProgress(displayText("正在关闭"));
    // Checked after the running close, so a close under way still shows as in progress.
    if (!applicationCloser_)
        return disabled("安全关闭能力不可用");
    return closeAvailability(card);
}

OverviewCardActionState OverviewStore::layoutActionState(const OverviewApplicationCard& card) const
{
    requireMainActor("OverviewStore::layoutActionState");
    if (!windowLayoutController_)
        return disabled("窗口布局能力不可用");
    if (isLayoutInProgress(card))
        return disabled("正在调整布局");
    // A raise or close under way gives a plain disabled state here, because the work in progress
    // is not the layout itself.
    if (applicationOperations.value().contains(card.id) || applicationCloseOperations.value().contains(card.id))
        return disabled("窗口操作正在进行");
    // Layout needs whatever raising needs, and the raise reason is passed on unchanged.
    if (OverviewCardActionState raise = raiseAvailability(card); !raise.isEnabled())
        return raise;
    // Tested before move and resize so that a minimized window gets the advice to restore it
    // rather than the text about missing support.
    if (card.isMinimized)
        return disabled("窗口已最小化；请先点按卡片还原它，再调整布局");
    if (card.capabilities.contains({LiveWindowCapabilities::move, LiveWindowCapabilities::resize}))
        return OverviewCardActionState::enabled();
    return disabled("此窗口当前不支持移动或调整大小；系统全屏窗口请先退出全屏");
}

OverviewCardActionState OverviewStore::finderLayoutActionState(const FinderWindowSnapshot& window) const
{
    requireMainActor("OverviewStore::finderLayoutActionState");
    if (!windowLayoutController_)
        return disabled("窗口布局能力不可用");
    const std::optional<FinderWindowPreviewIdentity> identity = window.previewIdentity();
    if (!identity)
        return disabled("窗口身份尚未完成核对");
    // The target is built from the preview identity, the same way layoutFinderWindow builds it, so
    // both refer to the same entry.
    if (layoutOperations.value().contains(WindowLayoutTarget::finder(*identity)))
        return disabled("正在调整布局");
    if (!liveWindow(window))
        return disabled("窗口身份尚未完成核对");
    if (finderStore_->openingWindowIDs.value().contains(window.sourceWindowID)
        || finderStore_->closingWindowIDs.value().contains(window.sourceWindowID))
        return disabled("窗口操作正在进行");
    // Null means the resizable state was not read; that is treated like a window that cannot be
    // resized and falls through to the last return.
    const bool* resizable = window.resizable ? window.resizable->value() : nullptr;
    if (resizable && *resizable)
        return OverviewCardActionState::enabled();
    return disabled("此 Finder 窗口当前不支持调整大小");
}

} // namespace sorvan
