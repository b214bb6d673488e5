#pragma once

#include "foundation/Json.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace sorvan {

// A Scene's preview image, stored as a file beside the catalog.
struct WorkspaceSnapshotReference {
    QString relativePath; // relative to the workspace directory
    QDateTime capturedAt;
    std::uint64_t definitionRevision = 0;

    static WorkspaceSnapshotReference fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceSnapshotReference&, const WorkspaceSnapshotReference&);
};

} // namespace sorvan
