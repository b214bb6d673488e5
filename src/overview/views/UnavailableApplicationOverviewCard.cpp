/*
 * Fills the ordinary window card's content for an application that has no window to describe, so
 * that the same card can show it: no bounds, an empty location and no layout failure.
 */
#include "overview/views/UnavailableApplicationOverviewCard.h"

#include "localisation/L10n.h"

namespace sorvan {

WindowOverviewCard::Content UnavailableApplicationOverviewCard::content(const OverviewUnavailableApplicationCard& card)
{
    // The status depends on what would help: granting the permission, or else a refresh.
    const QString statusKey = card.requiresAccessibilityPermission ? QStringLiteral("允许辅助功能后显示窗口")
                                                                   : QStringLiteral("刷新后重新读取窗口");
    // One state serves raise, close and layout, so all three give the same reason, which the card
    // also carries as its diagnostic.
    const OverviewCardActionState disabled = OverviewCardActionState::disabled(card.diagnosticDescription);
    return WindowOverviewCard::Content{
        .applicationName = card.applicationName,
        .bundleIdentifier = card.process.applicationBundleIdentifier,
        .title = L10n::text(L10n::Message(QStringLiteral("窗口信息暂不可用"))),
        .bounds = std::nullopt,
        .isStale = false,
        .status = L10n::text(L10n::Message(statusKey)),
        .diagnostic = card.diagnosticDescription,
        .location = WorkspaceLocationPresentation::empty(),
        .raiseAction = disabled,
        .closeAction = disabled,
        .layoutAction = disabled,
        .layoutFailure = std::nullopt,
    };
}

} // namespace sorvan
