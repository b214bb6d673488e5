/*
 * Works out what a window's card shows and which of its actions can be used, from the card's
 * fields at the time of the call. Raising and closing share one check of the window's identity and
 * of running operations, while the layout action and its failure are passed on as they stand.
 * content() gathers the results into the form of the general window card.
 */
#include "overview/views/FinderOverviewCard.h"

#include "localisation/L10n.h"

namespace sorvan {

namespace {

QString lookedUp(const QString& key)
{
    return L10n::text(L10n::Message(key));
}

} // namespace

OverviewCardActionState FinderOverviewCard::controlState() const
{
    // Tested before the running operations, so a window without a confirmed identity gives this
    // reason even while one is under way.
    if (!window.cgWindowMapping.mappedWindow() || !controlIsAvailable)
        return OverviewCardActionState::disabled(lookedUp(QStringLiteral("窗口身份无法确认，不能安全控制")));
    if (isOpening || isClosing || isLayingOut)
        return OverviewCardActionState::disabled(lookedUp(QStringLiteral("正在操作窗口")));
    return OverviewCardActionState::enabled();
}

OverviewCardActionState FinderOverviewCard::raiseAction() const
{
    // The action's own progress comes before the shared check. While the window is opening,
    // raising reads as in progress and closing as disabled because the window is busy.
    return isOpening ? OverviewCardActionState::inProgress(lookedUp(QStringLiteral("正在置前"))) : controlState();
}

OverviewCardActionState FinderOverviewCard::closeAction() const
{
    return isClosing ? OverviewCardActionState::inProgress(lookedUp(QStringLiteral("正在关闭"))) : controlState();
}

QString FinderOverviewCard::title() const
{
    if (const QString* name = window.name.value())
        return *name;
    return lookedUp(QStringLiteral("Finder 窗口"));
}

std::optional<WorkspaceRect> FinderOverviewCard::bounds() const
{
    const WindowServerWindow* mapped = window.cgWindowMapping.mappedWindow();
    // No bounds without a mapped window, nor when the mapped window has none; an empty rectangle
    // is never made up in their place.
    if (!mapped || !mapped->bounds)
        return std::nullopt;
    const WindowServerBounds& frame = *mapped->bounds;
    return WorkspaceRect(frame.x, frame.y, frame.width, frame.height);
}

WindowOverviewCard::Content FinderOverviewCard::content() const
{
    return WindowOverviewCard::Content{
        .applicationName = applicationName,
        .bundleIdentifier = bundleIdentifier,
        .title = title(),
        .bounds = bounds(),
        .isStale = false,
        .status = std::nullopt,
        .diagnostic = std::nullopt,
        .location = location,
        .raiseAction = raiseAction(),
        .closeAction = closeAction(),
        .layoutAction = layoutAction,
        .layoutFailure = layoutFailure,
    };
}

} // namespace sorvan
