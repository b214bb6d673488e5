#pragma once

#include "foundation/Hash.h"
#include "system/windows/records/WorkspaceApplication.h"

#include <QDateTime>

#include <cstdint>
#include <optional>

namespace sorvan {

// One window as window control identifies it: a token that the control actor issues, not a
// window-server number. The launch date tells a relaunched process that reused the pid from
// the earlier instance, so it takes part in equality and hashing.
struct WorkspaceWindowID {
    WorkspaceApplication application;
    std::int32_t pid = 0;
    std::int32_t windowID = 0; // counting from 1, unique for the actor's lifetime
    std::optional<QDateTime> processLaunchDate;

    friend bool operator==(const WorkspaceWindowID&, const WorkspaceWindowID&) = default;
    friend std::size_t hashValue(const WorkspaceWindowID& id)
    {
        return Hasher()
            .combine(id.application.rawValue)
            .combine(id.application.title)
            .combine(id.pid)
            .combine(id.windowID)
            .combine(id.processLaunchDate)
            .finalize();
    }
};

} // namespace sorvan
