/*
 * Turns the windows of one application process into observations, from two sources of evidence. A
 * window listed through accessibility becomes a current one, with capabilities that follow from
 * its eligibility, and a matching window server record adds only visibility and desktop
 * membership. A record on its own becomes an unavailable window that nothing may act on. The
 * functions share no state: the process, the inventory and the clock come from the caller, and the
 * identities carry that process as given.
 */
#include "catalog/sources/ApplicationLiveWindowSource.h"
#include "catalog/sources/LiveWindowVisibility.h"

#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"

#include <QStringList>
#include <QUuid>

namespace sorvan {

namespace {

QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// Random on every call, so reading the same window twice gives two different IDs. What ties both
// reads to one window is the source identity returned beside it.
LiveWindowID newWindowID()
{
    return LiveWindowID{QUuid::createUuid()};
}

// Only an eligible window may be acted on: raised always, closed when it has a close button,
// moved and resized when nothing keeps it from joining a Scene.
LiveWindowCapabilities capabilitiesOf(const WorkspaceWindow& window, const WindowListingEligibility& eligibility)
{
    if (!eligibility.isEligible())
        return {};
    LiveWindowCapabilities capabilities = LiveWindowCapabilities::raise;
    if (window.supportsClose)
        capabilities |= LiveWindowCapabilities::close;
    // A window with a close button and an unavailableReason ends with raise and close only,
    // although it is eligible.
    if (!window.unavailableReason)
        capabilities |= LiveWindowCapabilities::move | LiveWindowCapabilities::resize;
    return capabilities;
}

} // namespace

LiveWindowObservation
ApplicationLiveWindowSource::accessibilityObservation(const WorkspaceWindow& window, const LiveProcessIdentity& process,
                                                      const QString& applicationName,
                                                      const WindowServerInventoryResult& inventory, const Clock& clock)
{
    const AccessibilityWindowIdentity accessibility{process, AccessibilityWindowToken{window.id.windowID}};
    // The record adds nothing but isOnScreen: title and bounds stay those of the accessibility
    // window, even when a record is found.
    const std::optional<WindowServerWindow> record = uniqueServerWindow(window, inventory);
    // The identity comes from the window's exact number alone; the list only adds facts.
    std::optional<WindowServerWindowIdentity> windowServer;
    // A pid can be reused once its process has ended, so the launch date goes into the identity
    // beside it.
    if (window.exactWindowID)
        windowServer = WindowServerWindowIdentity{process.processIdentifier, *window.exactWindowID, process.launchDate};

    // Unknown covers both a missing record and a record without the flag. A record that says false
    // gives a known false.
    const WindowBooleanState onScreen = record && record->isOnScreen
        ? WindowBooleanState::value(*record->isOnScreen)
        : WindowBooleanState::unknown(exactVisibilityUnavailableReason(inventory, window.identityDiagnostics));
    LiveWindowDesktopMembership membership = LiveWindowDesktopMembership::verifiedCurrent();
    if (record) {
        membership = desktopMembership(record->isOnScreen);
    } else {
        // The general reason comes first, then the diagnostics in their order: two diagnostics
        // give three clauses.
        QStringList reasons{text("未取得精确 AX／WindowServer 身份")};
        for (const QString& diagnostic : window.identityDiagnostics)
            reasons << diagnostic;
        membership = LiveWindowDesktopMembership::unknown(L10n::clauses(reasons));
    }
    const WindowListingEligibility eligibility = WindowListingEligibility::evaluate(
        window.userWindowState, window.minimizedState, window.hiddenState, window.orderedInState, onScreen);

    // A window the accessibility interface listed is read in full, so it is current wherever it
    // is: minimised, or on another desktop, it must stay in the overview.
    LiveWindow live(newWindowID(), LiveWindowKind::application, process, applicationName, window.title,
                    window.bounds.standardized(), std::move(membership), capabilitiesOf(window, eligibility),
                    LiveWindowReadState::current(), accessibility, windowServer, eligibility, clock.now());
    live.minimizedState = window.minimizedState;
    live.hiddenState = window.hiddenState;
    live.onScreenState = onScreen;
    // Filed under the accessibility identity even when the exact window number is known, so
    // learning that number later does not change the source identity.
    return {LiveWindowSourceIdentity::accessibility(accessibility), std::move(live)};
}

std::vector<LiveWindowObservation>
ApplicationLiveWindowSource::windowServerCandidates(const LiveProcessIdentity& process, const QString& applicationName,
                                                    const WindowServerInventoryResult& inventory, const Clock& clock)
{
    std::vector<LiveWindowObservation> candidates;
    // An unavailable list and a list without windows of this process both give an empty vector; a
    // caller that must tell them apart has to look at the inventory.
    if (const WindowServerInventory* list = inventory.inventory()) {
        for (const WindowServerWindow& window : list->windows) {
            if (std::optional<LiveWindowObservation> candidate =
                    windowServerObservation(window, process, applicationName, clock))
                candidates.push_back(std::move(*candidate));
        }
    }
    return candidates;
}

std::optional<LiveWindowObservation>
ApplicationLiveWindowSource::windowServerObservation(const WindowServerWindow& window,
                                                     const LiveProcessIdentity& process, const QString& applicationName,
                                                     const Clock& clock)
{
    // Ownership is decided by pid alone. The launch date used below is copied from the process
    // argument, not checked against the record.
    if (window.ownerPID != process.processIdentifier || !window.bounds)
        return std::nullopt;
    // Only a missing name gets the numbered title, such as 系统窗口 42 for window 42 before
    // translation; a name that is present but empty is kept.
    const QString title =
        window.windowName ? *window.windowName : L10n::text(L10n::message("系统窗口 ", window.cgWindowID));
    const WorkspaceRect bounds{{window.bounds->x, window.bounds->y}, {window.bounds->width, window.bounds->height}};
    LiveWindow live(newWindowID(), LiveWindowKind::application, process, applicationName, title, bounds,
                    desktopMembership(window.isOnScreen), {},
                    LiveWindowReadState::unavailable(text("仅系统窗口信息；窗口类型及 AX 控制身份待核验")),
                    std::nullopt, WindowServerWindowIdentity{window.ownerPID, window.cgWindowID, process.launchDate},
                    WindowListingEligibility::unknown(text("系统记录尚未通过 AX 窗口类型核验，仅供身份发现与存活核验")),
                    clock.now());
    // Unknown rather than false: the reasons keep a fact that was not read apart from one that was
    // read as negative.
    live.minimizedState = WindowBooleanState::unknown(text("未取得最小化状态"));
    live.hiddenState = WindowBooleanState::unknown(text("尚未读取应用隐藏状态"));
    live.onScreenState = window.isOnScreen ? WindowBooleanState::value(*window.isOnScreen)
                                           : WindowBooleanState::unknown(text("WindowServer 未提供可见性"));
    return LiveWindowObservation{LiveWindowSourceIdentity::windowServer(process, window.cgWindowID), std::move(live)};
}

} // namespace sorvan
