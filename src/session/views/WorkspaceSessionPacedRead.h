#pragma once

#include "foundation/TaskHandle.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace sorvan {

// One read the session's tick repeats now and then (the focus, the member windows): one at a
// time, spaced out in clock uptime, and skipped while the window server has not changed since
// the last read began.
//
// Keeps the rule that a read is claimed, and its time and the window server's change count
// recorded, before it begins: a change during the read is read again.
class WorkspaceSessionPacedRead {
public:
    // Whether a read is due once exactly `spacing` has passed, or only after.
    enum class Due { after, from };

    WorkspaceSessionPacedRead(double spacing, Due due) : spacing_(spacing), due_(due) {}

    // Whether a read is due at `now`; a due read is recorded as begun. `changes` reads the
    // window server's change count (none without one), only once the spacing has passed.
    bool claim(double now, const std::function<std::optional<std::uint64_t>()>& changes);
    // The uptime of the last read claimed; none reads at the next chance.
    const std::optional<double>& lastRead() const { return lastRead_; }
    void setLastRead(std::optional<double> uptime) { lastRead_ = uptime; }
    // The next chance reads whether the window server changed or not.
    void forgetChange() { readAtChange_.reset(); }

    const std::optional<TaskHandle<void>>& task() const { return task_; }
    void run(TaskHandle<void> task) { task_ = std::move(task); }
    void ended() { task_.reset(); }

    // Whether `failure` differs from the last one noted: each different failure is logged once.
    bool noteFailure(const QString& failure);
    const std::optional<QString>& lastFailure() const { return lastFailure_; }
    // A read succeeded: the next failure is logged whatever it is.
    void succeeded() { lastFailure_.reset(); }

private:
    const double spacing_;
    const Due due_;
    std::optional<double> lastRead_;
    std::optional<std::uint64_t> readAtChange_;
    std::optional<TaskHandle<void>> task_;
    std::optional<QString> lastFailure_;
};

} // namespace sorvan
