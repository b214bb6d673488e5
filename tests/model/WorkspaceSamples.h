/*
 * Builds workspace definitions with fixed IDs, times and sizes for the model tests. The small
 * builders feed fullDefinition(), which fills every optional part, and plainDefinition() strips
 * three of them again. Each call returns a new value, so a test may change its copy freely; the
 * numbers are tied together, though, and other tests expect them.
 */
#pragma once

#include "model/WorkspaceDefinition.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

namespace sorvan::samples {

// Fixed identities, so that encoded documents can be compared byte for byte.
inline QUuid uuid(int n)
{
    // Pads n to 12 decimal digits, so uuid(30) ends in 000000000030. A negative n would put a
    // minus sign into the text, which is not a valid UUID.
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline QDateTime at(int secondsAfter2024)
{
    // UTC keeps the instant independent of the machine's time zone; at(60) is one minute past
    // midnight.
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(secondsAfter2024);
}

inline WorkspaceLocationEvidence evidence()
{
    return {uuid(90), QStringLiteral("DISPLAY-UUID"), 7, QStringLiteral("SPACE-UUID"), QStringLiteral("Built-in"),
            QStringLiteral("桌面 1"), at(60)};
}

inline ReopenDescriptor launchDescriptor(const QString& bundleID)
{
    // The payload is put together without JSON escaping, so the bundle ID must not contain quotes
    // or backslashes.
    return {QStringLiteral("application-launch"), 1, bundleID,
            QByteArray("{\"bundleIdentifier\":\"") + bundleID.toUtf8() + "\"}",
            QStringLiteral("launch-application-only")};
}

inline WorkspaceMemberDefinition member(int n, const QString& bundleID, int leaf)
{
    // The leaf number must also appear in the layout tree, as 20 and 21 do in fullDefinition().
    return {uuid(n), bundleID, launchDescriptor(bundleID), uuid(leaf), std::nullopt};
}

// Two tiles side by side, with every optional part filled.
inline WorkspaceDefinition fullDefinition()
{
    WorkspaceDefinition d;
    d.workspaceID = uuid(1);
    d.name = QStringLiteral("写作");
    d.revision = 2;
    d.members = {member(10, QStringLiteral("com.example.editor"), 20),
                 member(11, QStringLiteral("com.example.browser"), 21)};
    d.members[0].windowMatch = WorkspaceWindowMatch{QStringLiteral("Draft"), QStringLiteral("file:///tmp/draft.txt"),
                                                    std::nullopt};
    d.layout.root = WorkspaceLayoutNodeDefinition::split(uuid(30), WorkspaceAxis::columns, 0.5,
                                                         WorkspaceLayoutNodeDefinition::member(uuid(20)),
                                                         WorkspaceLayoutNodeDefinition::member(uuid(21)));
    d.layout.minimumSizes = {{uuid(20), 320, 240.5}};
    d.placement.containerSize = {1512, 944};
    d.placement.normalizedAnchor = {0, 0};
    d.placement.screenMatchHint = WorkspaceScreenMatchHint{QStringLiteral("Built-in"), 1552, 41000, 0, 3024, 1888};
    d.placement.capturedVisibleFrame = {{0, 0}, {1512, 944}};
    d.location = WorkspaceLocationBinding::bound(evidence());
    WorkspaceAppliedLayout applied;
    // Copies the layout and members, so both must be complete by this point.
    applied.layout = d.layout;
    applied.members = d.members;
    applied.displayUUID = QStringLiteral("DISPLAY-UUID");
    applied.visibleFrame = {{0, 0}, {1512, 944}};
    // Follows from the split ratio: 1512 × 0.5 = 756, so the second tile starts at x = 756 and
    // both keep the full height of 944.
    applied.frames = {{uuid(20), {{0, 0}, {756, 944}}}, {uuid(21), {{756, 0}, {756, 944}}}};
    d.appliedLayout = applied;
    d.lastClosedSnapshot = WorkspaceSnapshotReference{QStringLiteral("snapshots/a.png"), at(120), 2};
    d.createdAt = at(0);
    d.updatedAt = at(100);
    d.lastClosedAt = at(130);
    return d;
}

// The same Scene without the three optional keys of a definition.
inline WorkspaceDefinition plainDefinition()
{
    // Starting from the full sample keeps all remaining fields identical between the two.
    WorkspaceDefinition d = fullDefinition();
    d.appliedLayout.reset();
    d.lastClosedSnapshot.reset();
    d.lastClosedAt.reset();
    return d;
}

} // namespace sorvan::samples
