/*
 * Builds a window record and compares two of them. The clock overload delegates to the dated
 * constructor, the one place where the fields are filled in, and there the three yes/no facts
 * start as unknown, each with its own reason. Those reasons and the observation time count in
 * equality, so two readings of an unchanged window can still compare unequal.
 */
#include "model/LiveWindow.h"

#include "foundation/Clock.h"
#include "foundation/Unicode.h"
#include "localisation/L10n.h"

namespace sorvan {

namespace {

WindowBooleanState notYetRead(const char* key)
{
    // The key holds non-ASCII characters, so it is decoded as UTF-8. The state keeps the resolved
    // string, not the key.
    return WindowBooleanState::unknown(L10n::text(L10n::Message(QString::fromUtf8(key))));
}

} // namespace

// Parameters shadow the members of the same name, so each std::move takes from the parameter.
// Members are initialised in declaration order, whatever the order written here.
LiveWindow::LiveWindow(LiveWindowID id, LiveWindowKind kind, LiveProcessIdentity process, QString applicationName,
                       QString title, WorkspaceRect bounds, LiveWindowDesktopMembership desktopMembership,
                       LiveWindowCapabilities capabilities, LiveWindowReadState readState,
                       std::optional<AccessibilityWindowIdentity> accessibilityIdentity,
                       std::optional<WindowServerWindowIdentity> windowServerIdentity,
                       WindowListingEligibility listingEligibility, QDateTime observedAt)
    : id(std::move(id))
    , kind(kind)
    , process(std::move(process))
    , applicationName(std::move(applicationName))
    , title(std::move(title))
    , bounds(bounds)
    , desktopMembership(std::move(desktopMembership))
    , capabilities(capabilities)
    , readState(std::move(readState))
    , accessibilityIdentity(std::move(accessibilityIdentity))
    , windowServerIdentity(std::move(windowServerIdentity))
    , minimizedState(notYetRead("尚未读取最小化状态"))
    , hiddenState(notYetRead("尚未读取应用隐藏状态"))
    , onScreenState(notYetRead("尚未读取系统可见性"))
    , observedAt(std::move(observedAt))
    , listingEligibility(std::move(listingEligibility))
{
}

// Reads the clock once and keeps no reference to it. Each argument is moved into its own
// parameter, so their evaluation order does not matter.
LiveWindow::LiveWindow(LiveWindowID id, LiveWindowKind kind, LiveProcessIdentity process, QString applicationName,
                       QString title, WorkspaceRect bounds, LiveWindowDesktopMembership desktopMembership,
                       LiveWindowCapabilities capabilities, LiveWindowReadState readState,
                       std::optional<AccessibilityWindowIdentity> accessibilityIdentity,
                       std::optional<WindowServerWindowIdentity> windowServerIdentity,
                       WindowListingEligibility listingEligibility, const Clock& clock)
    : LiveWindow(std::move(id), kind, std::move(process), std::move(applicationName), std::move(title), bounds,
                 std::move(desktopMembership), capabilities, std::move(readState), std::move(accessibilityIdentity),
                 std::move(windowServerIdentity), std::move(listingEligibility), clock.now())
{
}

bool operator==(const LiveWindow& a, const LiveWindow& b)
{
    // Written out by hand, so a field added to the struct must be added here too, or differences
    // in it go unnoticed.
    return a.id == b.id && a.kind == b.kind && a.process == b.process
        && canonicallyEqual(a.applicationName, b.applicationName) && canonicallyEqual(a.title, b.title)
        && a.bounds == b.bounds && a.desktopMembership == b.desktopMembership && a.capabilities == b.capabilities
        && a.readState == b.readState && a.accessibilityIdentity == b.accessibilityIdentity
        && a.windowServerIdentity == b.windowServerIdentity && a.minimizedState == b.minimizedState
        && a.hiddenState == b.hiddenState && a.onScreenState == b.onScreenState && a.observedAt == b.observedAt
        && a.listingEligibility == b.listingEligibility;
}

} // namespace sorvan
