/*
 * Builds the identities, cards and windows that the overview tests feed to the store and the
 * catalog. The values depend on the arguments and on a fixed date, so two calls with equal
 * arguments describe the same thing, which the tests need when they compare identities. Processes
 * come first: the window builders copy process identifier and launch date from them, so the parts
 * of one sample agree with each other.
 */
#include "OverviewSamples.h"

#include <QTimeZone>

namespace sorvan::test {

LiveProcessIdentity processOf(const QString& bundleIdentifier, std::int32_t pid, std::optional<int> launchSecond)
{
    // The date stays empty when no second is given. Otherwise the seconds are added to midnight
    // UTC, so 90 gives 00:01:30, whatever the time zone of the machine.
    std::optional<QDateTime> launchDate;
    if (launchSecond)
        launchDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(*launchSecond);
    return LiveProcessIdentity{bundleIdentifier, pid, launchDate};
}

QUuid uuidOf(int number)
{
    // The number is padded to twelve decimal digits: 5 ends in 000000000005, 12 in 000000000012.
    // The equal width keeps the order of the numbers; a negative one would put a minus sign into
    // the identifier.
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

LiveWindowID windowIDOf(int number)
{
    return LiveWindowID{uuidOf(number)};
}

// The number serves as the card's identifier and as its accessibility token, so cards with
// different numbers differ in both.
OverviewApplicationCard applicationCard(int number, const LiveProcessIdentity& process, std::uint32_t cgWindowID,
                                        const QString& applicationName, const QString& title)
{
    return OverviewApplicationCard{
        .id = windowIDOf(number),
        .applicationName = applicationName,
        .windowTitle = title,
        .process = process,
        .readState = LiveWindowReadState::current(),
        .accessibilityIdentity = AccessibilityWindowIdentity{process, AccessibilityWindowToken{number}},
        .windowServerIdentity = WindowServerWindowIdentity{process.processIdentifier, cgWindowID, process.launchDate},
        .capabilities = {LiveWindowCapabilities::raise, LiveWindowCapabilities::close},
        .bounds = {100, 100, 800, 600},
    };
}

OverviewUnavailableApplicationCard unavailableCard(const LiveProcessIdentity& process, const QString& applicationName)
{
    return OverviewUnavailableApplicationCard{process, applicationName, false, QStringLiteral("读取失败")};
}

// Fills in a window-server window that belongs to finderPID and leaves the rest to the other
// overload, so the two kinds of sample differ in their mapping alone.
FinderWindowSnapshot finderWindow(std::int64_t sourceWindowID, std::int32_t finderPID, std::uint32_t cgWindowID)
{
    return finderWindow(sourceWindowID, FinderCGWindowMappingState::Mapped{WindowServerWindow{
                                            .cgWindowID = cgWindowID,
                                            .ownerPID = finderPID,
                                            .ownerName = QStringLiteral("Finder"),
                                            .windowName = std::nullopt,
                                            .bounds = std::nullopt,
                                            .isOnScreen = true,
                                        }});
}

// The name is derived from the window's own id, which lets a test tell several windows apart by
// their titles.
FinderWindowSnapshot finderWindow(std::int64_t sourceWindowID, FinderCGWindowMappingState mapping)
{
    return FinderWindowSnapshot{
        .sourceWindowID = sourceWindowID,
        .name = FinderMetadataState<QString>::available(QStringLiteral("窗口 %1").arg(sourceWindowID)),
        .location = FinderMetadataState<FinderWindowLocation>::available(
            {QStringLiteral("file:///Users/a/"), QStringLiteral("a")}),
        .tagColor = FinderMetadataState<std::optional<FinderTagColor>>::available(std::nullopt),
        .cgWindowMapping = std::move(mapping),
        .virtualLocation = std::nullopt,
        .minimized = std::nullopt,
        .maximized = std::nullopt,
        .resizable = std::nullopt,
    };
}

OverviewWorkspaceCard workspaceCard(const QUuid& id, const QString& name)
{
    // Sets identifier and name; the other members keep their defaults for the test to change.
    OverviewWorkspaceCard card;
    card.id = id;
    card.name = name;
    return card;
}

LiveWindowObservation catalogWindow(LiveWindowKind kind, const LiveProcessIdentity& process,
                                    std::optional<std::int32_t> token, std::uint32_t cgWindowID,
                                    LiveWindowCapabilities capabilities)
{
    std::optional<AccessibilityWindowIdentity> accessibility;
    // The starting point is a window known from the window server alone, which is what an
    // application window without a token remains.
    LiveWindowSourceIdentity source = LiveWindowSourceIdentity::windowServer(process, cgWindowID);
    // For the file manager the token is its own window id, or 0 when none is given, and the
    // accessibility identity stays empty.
    if (kind == LiveWindowKind::finder) {
        source = LiveWindowSourceIdentity::finder(process.processIdentifier, token.value_or(0), cgWindowID,
                                                  process.launchDate);
    } else if (token) {
        accessibility = AccessibilityWindowIdentity{process, AccessibilityWindowToken{*token}};
        // The source copies the identity here, before it is moved into the window below; in the
        // other order it would read a moved-from value.
        source = LiveWindowSourceIdentity::accessibility(*accessibility);
    }
    const QDateTime observedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    // The window-server identity is set for every kind of source, so a window known by its token
    // can still be matched by number.
    LiveWindow window({QUuid()}, kind, process, process.applicationBundleIdentifier, QStringLiteral("文稿"),
                      {40, 60, 800, 600}, LiveWindowDesktopMembership::verifiedCurrent(), capabilities,
                      LiveWindowReadState::current(), std::move(accessibility),
                      WindowServerWindowIdentity{process.processIdentifier, cgWindowID, process.launchDate},
                      WindowListingEligibility::eligible(), observedAt);
    return LiveWindowObservation{std::move(source), std::move(window)};
}

} // namespace sorvan::test
