#pragma once

#include "foundation/Task.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace sorvan {

class Clock;
class WorkspaceRepository;

// Reads the catalog again each time its file may have changed (the file watch's calls). A file
// that does not read may be another program's in the middle of writing it in place in several
// writes: it is read again once no change was heard for `quietTime`, and only then said to be
// unreadable. Main actor; the reads it started end quietly once it or the repository is gone.
class WorkspaceCatalogFollower : public std::enable_shared_from_this<WorkspaceCatalogFollower> {
public:
    static constexpr std::chrono::milliseconds defaultQuietTime{300};

    WorkspaceCatalogFollower(std::weak_ptr<WorkspaceRepository> repository, Executor main, std::shared_ptr<Clock> clock,
                             std::chrono::milliseconds quietTime = defaultQuietTime);

    // The file may have changed.
    void changed();

private:
    static Task<void> follow(std::weak_ptr<WorkspaceCatalogFollower> weak, std::uint64_t change);

    std::weak_ptr<WorkspaceRepository> repository_;
    Executor main_;
    std::shared_ptr<Clock> clock_;
    std::chrono::milliseconds quietTime_;
    // Counts the changes heard: a read waits for quiet only while it follows the last one.
    std::uint64_t changes_ = 0;
};

} // namespace sorvan
