#pragma once

#include "foundation/Geometry.h"
#include "model/SpaceIdentifiers.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace sorvan {

// One window the window server listed for one or more queried Spaces; the optional
// fields come from its window description and are absent without one.
struct WorkspaceSpaceWindowCandidate {
    std::uint32_t windowID = 0;
    std::set<WorkspaceSpaceID> returnedForSpaceIDs;
    std::optional<std::int32_t> ownerPID;
    std::optional<std::int64_t> layer;
    std::optional<WorkspaceRect> bounds;
    std::optional<bool> isOnScreen;

    friend bool operator==(const WorkspaceSpaceWindowCandidate&, const WorkspaceSpaceWindowCandidate&) = default;
};

struct WorkspaceSpaceCandidateSnapshot {
    QString source;
    std::set<WorkspaceSpaceID> queriedSpaceIDs;
    WorkspaceSpaceCompleteness completeness = WorkspaceSpaceCompleteness::unknown;
    std::vector<WorkspaceSpaceWindowCandidate> candidates;
};

// The outcome of checking an exact window-server window against the process expected to own it.
struct WorkspaceSpaceWindowPresence {
    struct Present {
        std::optional<std::int32_t> ownerPID;
        friend bool operator==(const Present&, const Present&) = default;
    };
    struct DifferentProcess {
        std::int32_t actualPID = 0;
        friend bool operator==(const DifferentProcess&, const DifferentProcess&) = default;
    };
    struct Absent {
        friend bool operator==(const Absent&, const Absent&) = default;
    };
    std::variant<Present, DifferentProcess, Absent> value;

    static WorkspaceSpaceWindowPresence present(std::optional<std::int32_t> ownerPID) { return {Present{ownerPID}}; }
    static WorkspaceSpaceWindowPresence differentProcess(std::int32_t actualPID) { return {DifferentProcess{actualPID}}; }
    static WorkspaceSpaceWindowPresence absent() { return {Absent{}}; }

    friend bool operator==(const WorkspaceSpaceWindowPresence&, const WorkspaceSpaceWindowPresence&) = default;
};

} // namespace sorvan
