#pragma once

#include "foundation/MainExecutor.h"

#include <QString>

#include <atomic>

namespace sorvan {

// The loop state that drag traces count their stages under. Qt has a single event loop with
// no modes, so the Scene surface marks the time a pressed drag is tracked and everything else
// on the main thread counts as the default mode.
class WorkspaceRunLoopMode {
public:
    explicit WorkspaceRunLoopMode(MainExecutor main) : main_(std::move(main)) {}

    // The surface: true from the press of a drag to its release.
    void setTracking(bool tracking) { tracking_.store(tracking, std::memory_order_relaxed); }

    // "tracking" or "default" on the main thread; "none" on any other, which runs no loop of
    // the session's.
    QString current() const;

private:
    MainExecutor main_;
    std::atomic<bool> tracking_ = false;
};

} // namespace sorvan
