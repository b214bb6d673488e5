/*
 * Converts a snapshot reference to and from JSON and compares two of them, all three members being
 * required.
 */
#include "model/WorkspaceSnapshotReference.h"

#include "foundation/Unicode.h"

namespace sorvan {

WorkspaceSnapshotReference WorkspaceSnapshotReference::fromJson(const json::Decoder& decoder)
{
    // The braces fill the members in declaration order, so reordering the struct's fields means
    // reordering these reads.
    return {decoder.field("relativePath").string(), decoder.field("capturedAt").date(),
            decoder.field("definitionRevision").uint64()};
}

json::Value WorkspaceSnapshotReference::toJson() const
{
    return {{"relativePath", json::string(relativePath)},
            {"capturedAt", json::date(capturedAt)},
            {"definitionRevision", definitionRevision}};
}

bool operator==(const WorkspaceSnapshotReference& a, const WorkspaceSnapshotReference& b)
{
    // Paths that differ only in Unicode composition count as equal.
    return canonicallyEqual(a.relativePath, b.relativePath) && a.capturedAt == b.capturedAt
        && a.definitionRevision == b.definitionRevision;
}

} // namespace sorvan
