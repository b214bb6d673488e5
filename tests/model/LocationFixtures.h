#pragma once

#include "SpaceTopologyBuilder.h"
#include "WorkspaceSamples.h"

#include "localisation/L10n.h"
#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceRuntimeSession.h"

namespace sorvan::samples {

const QString kDisplayA = QStringLiteral("DISPLAY-A");

// A Scene saved in an earlier run on display A, on a desktop that may since have gone.
inline WorkspaceLocationEvidence savedPlace(std::optional<QString> spaceUUID = QStringLiteral("S-GONE"),
                                            std::uint64_t spaceID = 99)
{
    return {uuid(77), kDisplayA, spaceID, std::move(spaceUUID), QStringLiteral("Old name"), QStringLiteral("桌面 9"),
            at(60)};
}

// Display A (built-in) shows its second desktop; display B has one desktop.
inline SpaceTopologyBuilder twoDisplays()
{
    SpaceTopologyBuilder builder;
    builder.display(1, kDisplayA, QStringLiteral("Built-in"))
        .display(2, QStringLiteral("DISPLAY-B"), QStringLiteral("Studio"))
        .group({1},
               {space(10, QStringLiteral("S-10"), 0), space(11, QStringLiteral("S-11"), 1),
                space(12, QStringLiteral("S-12"), 2, WorkspaceSpaceKind::fullscreen())},
               11)
        .group({2}, {space(20, QStringLiteral("S-20"), 0)}, 20)
        .completeness(WorkspaceSpaceCompleteness::unknown);
    return builder;
}

inline QString desktopLabel(const char* position)
{
    return L10n::text({QStringLiteral("桌面 %1$@"), {QString::fromUtf8(position)}});
}

// Fresh evidence of this run for a desktop of display A.
inline WorkspaceLocationEvidence displayAPlace(std::uint64_t spaceID, std::optional<QString> spaceUUID,
                                               const char* position, QDateTime observedAt)
{
    return {currentRuntimeSessionID(), kDisplayA, spaceID, std::move(spaceUUID), QStringLiteral("Built-in"),
            desktopLabel(position), std::move(observedAt)};
}

} // namespace sorvan::samples
