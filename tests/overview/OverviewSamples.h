#pragma once

#include "catalog/LiveWindowObservation.h"
#include "overview/OverviewApplicationCard.h"
#include "overview/OverviewUnavailableApplicationCard.h"
#include "overview/OverviewWorkspaceCard.h"
#include "system/finder/FinderWindowSnapshot.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace sorvan::test {

// A process of the application, launched at the given second of 2026 (none: no launch date).
LiveProcessIdentity processOf(const QString& bundleIdentifier, std::int32_t pid, std::optional<int> launchSecond = 0);

// A distinct identifier per number, so that ordering by identifier is readable.
QUuid uuidOf(int number);
LiveWindowID windowIDOf(int number);

// A current window card of the process with a window-server identity (the window number)
// and an accessibility identity, raise and close allowed.
OverviewApplicationCard applicationCard(int number, const LiveProcessIdentity& process, std::uint32_t cgWindowID,
                                        const QString& applicationName = QStringLiteral("Mail"),
                                        const QString& title = QStringLiteral("Inbox"));

OverviewUnavailableApplicationCard unavailableCard(const LiveProcessIdentity& process,
                                                   const QString& applicationName = QStringLiteral("Mail"));

// A file-manager window mapped to the window server's window of the process.
FinderWindowSnapshot finderWindow(std::int64_t sourceWindowID, std::int32_t finderPID, std::uint32_t cgWindowID);
// The same window in another mapping state.
FinderWindowSnapshot finderWindow(std::int64_t sourceWindowID, FinderCGWindowMappingState mapping);

OverviewWorkspaceCard workspaceCard(const QUuid& id, const QString& name);

// A window as a catalog source reports it: read as current, eligible, with the window-server
// number, bounds {40, 60, 800, 600} and the capabilities given. An application window has an
// accessibility identity with `token` (none: known from the window server only); a
// file-manager window is `token` for the file manager's own id of it.
LiveWindowObservation catalogWindow(LiveWindowKind kind, const LiveProcessIdentity& process,
                                    std::optional<std::int32_t> token, std::uint32_t cgWindowID,
                                    LiveWindowCapabilities capabilities);

} // namespace sorvan::test
