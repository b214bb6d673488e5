/*
 * Builds the fixed input of the catalog tests: dates counted from one base time, processes,
 * windows, reads and failures. The window builders pair a source identity with a LiveWindow from
 * one shared helper, and both halves come from the same process and number, so they agree until a
 * test changes one. enumeration() then wraps such observations into a read with its coverage.
 * Apart from that read's fresh UUID, equal arguments give equal values, so a test can get its
 * expected value by calling the same function again.
 */
#include "CatalogSamples.h"

#include <QTimeZone>

namespace sorvan::test {

QDateTime at(int seconds)
{
    // Counts from 2024-05-01 09:00 UTC, backwards for negative seconds: at(-60) is 08:59. The
    // fixed zone gives the same instants whatever the machine's own time zone.
    return QDateTime(QDate(2024, 5, 1), QTime(9, 0), QTimeZone::utc()).addSecs(seconds);
}

LiveProcessIdentity editor()
{
    return {QStringLiteral("com.example.editor"), 101, at(-3600)};
}

LiveProcessIdentity relaunchedEditor()
{
    // Shares bundle and number 101 with editor() but was launched at 08:59 instead of 08:00, so
    // the launch date alone tells the two apart.
    return {QStringLiteral("com.example.editor"), 101, at(-60)};
}

LiveProcessIdentity mail()
{
    return {QStringLiteral("com.example.mail"), 102, at(-7200)};
}

LiveProcessIdentity finderProcess()
{
    return {QStringLiteral("com.apple.finder"), 90, at(-86400)};
}

LiveProcessIdentity undatedTerminal()
{
    return {QStringLiteral("com.example.terminal"), 103, std::nullopt};
}

namespace {

LiveWindow readWindow(LiveWindowKind kind, const LiveProcessIdentity& process, const QString& title,
                      std::optional<AccessibilityWindowIdentity> accessibility, std::uint32_t number)
{
    // The id stays a null UUID: an observation carries no catalog id, so a test has to put the
    // stored id in before it compares whole windows.
    LiveWindow window({QUuid()}, kind, process, process.applicationBundleIdentifier, title, {40, 60, 800, 600},
                      LiveWindowDesktopMembership::verifiedCurrent(),
                      {LiveWindowCapabilities::raise, LiveWindowCapabilities::close, LiveWindowCapabilities::move,
                       LiveWindowCapabilities::resize},
                      LiveWindowReadState::current(), std::move(accessibility),
                      WindowServerWindowIdentity{process.processIdentifier, number, process.launchDate},
                      WindowListingEligibility::eligible(), at(0));
    // Known values rather than unknown ones. A test of what survives from an earlier read must
    // first set something different from these.
    window.minimizedState = WindowBooleanState::value(false);
    window.hiddenState = WindowBooleanState::value(false);
    window.onScreenState = WindowBooleanState::value(true);
    return window;
}

} // namespace

AccessibilityWindowIdentity accessibilityOf(const LiveProcessIdentity& process, std::int32_t token)
{
    return {process, {token}};
}

LiveWindowObservation applicationWindow(const LiveProcessIdentity& process, std::int32_t token, std::uint32_t number,
                                        const QString& title)
{
    return {LiveWindowSourceIdentity::accessibility(accessibilityOf(process, token)),
            readWindow(LiveWindowKind::application, process, title, accessibilityOf(process, token), number)};
}

LiveWindowObservation serverOnlyWindow(const LiveProcessIdentity& process, std::uint32_t number, const QString& title)
{
    return {LiveWindowSourceIdentity::windowServer(process, number),
            readWindow(LiveWindowKind::application, process, title, std::nullopt, number)};
}

LiveWindowObservation finderWindow(const LiveProcessIdentity& finder, std::int64_t sourceWindowID, std::uint32_t number)
{
    LiveWindowObservation observation{
        LiveWindowSourceIdentity::finder(finder.processIdentifier, sourceWindowID, number, finder.launchDate),
        readWindow(LiveWindowKind::finder, finder, QStringLiteral("下载"), std::nullopt, number)};
    // Joins the four capabilities that readWindow gives; a plain assignment would drop them.
    observation.window.capabilities |= LiveWindowCapabilities::finderScripting;
    return observation;
}

WindowEnumerationSnapshot enumeration(std::vector<LiveWindowObservation> observations,
                                      WindowEnumerationCompleteness completeness, LiveProcessIdentitySet processes,
                                      LiveWindowSourceIdentitySet invalid)
{
    // Dated one second after the windows' own at(0). No failures are listed, so a test that needs
    // some sets them on the returned snapshot.
    return {std::move(observations),
            {completeness, std::move(processes), {7}, QStringLiteral("覆盖说明")},
            QUuid::createUuid(),
            at(1),
            std::move(invalid),
            {},
            {}};
}

WorkspaceWindowDisappearance disappearance(const LiveProcessIdentity& process, std::int32_t token,
                                           std::uint32_t number, std::optional<std::int32_t> axError)
{
    const WorkspaceApplication application{process.applicationBundleIdentifier, QStringLiteral("编辑器")};
    // The token goes into both the window's identity and the error, so the two parts of the record
    // name the same window.
    return {{application, process.processIdentifier, token, process.launchDate},
            number,
            WorkspaceControlError(QStringLiteral("读取窗口"), application, token, QStringLiteral("元素已失效"), axError),
            QStringLiteral("WindowServer 无此窗口")};
}

LiveWindowSourceFailure applicationReadFailure(const LiveProcessIdentity& process)
{
    const WorkspaceApplication application{process.applicationBundleIdentifier, QStringLiteral("编辑器")};
    return LiveWindowSourceFailure::ApplicationEnumeration{
        process, WorkspaceControlError(QStringLiteral("读取窗口列表"), application, 0, QStringLiteral("超时"), -25204)};
}

} // namespace sorvan::test
