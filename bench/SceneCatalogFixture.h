#pragma once

// Scenes as a person's catalog holds them (five tiles, bound to a Space, applied), and the file
// of a catalog of many: shared by the benchmarks of the repository and of the program.
#include "model/WorkspaceCatalogDocument.h"
#include "model/WorkspaceDefinition.h"
#include "repository/WorkspaceRepository.h"
#include "scenes/reopen/WorkspaceReopenPayloads.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorvan::bench {

inline constexpr int membersPerScene = 5;

inline QDateTime at(int seconds)
{
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(seconds);
}

// Five tiles: each split gives its first child one tile and the rest to its second.
inline WorkspaceLayoutNodeDefinition chain(const std::vector<QUuid>& leaves, std::size_t from)
{
    if (from + 1 == leaves.size())
        return WorkspaceLayoutNodeDefinition::member(leaves[from]);
    const WorkspaceAxis axis = from % 2 == 0 ? WorkspaceAxis::columns : WorkspaceAxis::rows;
    return WorkspaceLayoutNodeDefinition::split(QUuid::createUuid(), axis, 0.4,
                                                WorkspaceLayoutNodeDefinition::member(leaves[from]),
                                                chain(leaves, from + 1));
}

inline WorkspaceDefinition scene(int index, int members = membersPerScene)
{
    const QUuid run = QUuid::createUuid();
    WorkspaceDefinition d;
    d.workspaceID = QUuid::createUuid();
    d.name = QStringLiteral("Scene %1 写作").arg(index);
    d.revision = 3;
    std::vector<QUuid> leaves;
    for (int m = 0; m < members; ++m) {
        const QString bundle = QStringLiteral("com.example.app%1").arg(m);
        leaves.push_back(QUuid::createUuid());
        const ReopenDescriptor descriptor{QStringLiteral("application-launch"), 1, bundle,
                                          WorkspaceApplicationLaunchPayload{bundle}.encoded(),
                                          QStringLiteral("launch-application-only")};
        d.members.push_back({QUuid::createUuid(), bundle, descriptor, leaves.back(),
                             WorkspaceWindowMatch{QStringLiteral("Window %1").arg(m), std::nullopt, std::nullopt}});
    }
    d.layout.root = chain(leaves, 0);
    d.layout.minimumSizes = {{leaves[0], 320, 240}};
    d.placement.containerSize = {1512, 944};
    d.placement.normalizedAnchor = {0, 0};
    d.placement.screenMatchHint = WorkspaceScreenMatchHint{QStringLiteral("Built-in"), 1552, 41000, 0, 3024, 1888};
    d.placement.capturedVisibleFrame = {{0, 0}, {1512, 944}};
    const WorkspaceLocationEvidence place{run, QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230"), 3,
                                          QStringLiteral("SPACE-3"), QStringLiteral("Built-in"),
                                          QStringLiteral("桌面 1"), at(index)};
    d.location = WorkspaceLocationBinding::bound(place);
    WorkspaceAppliedLayout applied;
    applied.layout = d.layout;
    applied.members = d.members;
    applied.displayUUID = place.displayUUID;
    applied.visibleFrame = d.placement.capturedVisibleFrame;
    for (int m = 0; m < members; ++m)
        applied.frames[leaves[std::size_t(m)]] = {{302.4 * m, 0}, {302.4, 944}};
    d.appliedLayout = applied;
    d.createdAt = at(index);
    d.updatedAt = at(index + 60);
    return d;
}

// The file of a catalog of `scenes` Scenes, and the same file with the first Scene renamed
// to `renamed`, as another program would change it.
struct ChangedCatalogFiles {
    QByteArray before;
    QByteArray after;
};

inline ChangedCatalogFiles changedCatalogFiles(int scenes, const QString& renamed)
{
    WorkspaceCatalogDocument document;
    for (int i = 0; i < scenes; ++i)
        document.workspaces.push_back(scene(i));
    document.catalogRevision = std::uint64_t(scenes);
    ChangedCatalogFiles files;
    files.before = WorkspaceRepository::encode(document.toJson());
    document.workspaces.front().name = renamed;
    files.after = WorkspaceRepository::encode(document.toJson());
    return files;
}

} // namespace sorvan::bench
