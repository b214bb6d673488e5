/*
 * Turns an application window's card state into the content a WindowOverviewCard draws. content()
 * picks a single status line by precedence, while diagnostic() gathers every reason there is, so
 * the two can speak of different things. Texts are looked up on each call and nothing is cached.
 */
#include "overview/views/ApplicationOverviewCard.h"

#include "localisation/L10n.h"

#include <QStringList>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// The status heads the failure with the action the person asked for; the detail says why.
QString failureStatus(OverviewWindowActionFailure::Action action)
{
    using Action = OverviewWindowActionFailure::Action;
    // Bringing to front leaves the switch and shares the return below it, so the function returns
    // a text on every path.
    switch (action) {
    case Action::bringToFront:
        break;
    case Action::restore:
        return lookedUp("上次还原失败");
    case Action::close:
        return lookedUp("上次关闭失败");
    }
    return lookedUp("上次置前失败");
}

} // namespace

std::optional<QString> ApplicationOverviewCard::diagnostic() const
{
    QStringList lines;
    if (failure)
        lines << failure->detailText(); // with the step that failed
    if (const auto* stale = std::get_if<LiveWindowReadState::Stale>(&card.readState.cases()))
        lines << stale->reason;
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char('\n'));
}

WindowOverviewCard::Content ApplicationOverviewCard::content() const
{
    std::optional<QString> status;
    // The order of the tests is the precedence: failure, then minimized, then a reading that is
    // not current. A minimized window with a stale reading shows the minimized status, yet isStale
    // stays true and the diagnostic still gives the reason. Only the minimized case changes the
    // kind from warning.
    WindowOverviewCard::StatusKind statusKind = WindowOverviewCard::StatusKind::warning;
    if (failure) {
        status = failureStatus(failure->action());
    } else if (card.isMinimized) {
        status = lookedUp("已最小化 · 点按可还原");
        statusKind = WindowOverviewCard::StatusKind::state;
    } else if (!card.readState.isCurrent()) {
        status = lookedUp("窗口信息待更新");
    }
    // The layout failure is handed on by itself and affects neither the status nor the diagnostic.
    // Only an empty title is replaced by the application's name.
    return WindowOverviewCard::Content{
        .applicationName = card.applicationName,
        .bundleIdentifier = card.process.applicationBundleIdentifier,
        .title = card.windowTitle.isEmpty() ? card.applicationName : card.windowTitle,
        .bounds = card.bounds,
        .isStale = !card.readState.isCurrent(),
        .status = status,
        .statusKind = statusKind,
        .diagnostic = diagnostic(),
        .location = location,
        .raiseAction = raiseAction,
        .closeAction = closeAction,
        .layoutAction = layoutAction,
        .layoutFailure = layoutFailure,
    };
}

} // namespace sorvan
