#pragma once

#include "foundation/Gate.h"
#include "system/windows/WorkspaceConfigurationWindowAccess.h"

#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sorvan::test {

// Window control as the coordinator holds it, passed through to the real one, but with reads
// of an application's windows and inspections of one window that a test can hold at gates,
// count, and change on their way back.
class HeldWindowAccess final : public WorkspaceConfigurationWindowAccess {
public:
    explicit HeldWindowAccess(std::shared_ptr<WorkspaceConfigurationWindowAccess> inner) : inner_(std::move(inner)) {}

    // Each read of an application's windows takes the next gate, if any, and waits for it
    // before it reads.
    std::deque<Gate> readGates;
    // Each inspection takes the next gate, if any, and waits for it before it reads.
    std::deque<Gate> inspectionGates;
    // The bundle identifiers read, in the order the reads began.
    std::vector<QString> reads;
    // Changes the windows a read returns.
    std::function<void(std::vector<WorkspaceWindow>&)> editRead;
    // Set: reads fail with it.
    std::exception_ptr readFailure;

    Task<std::vector<WorkspaceWindow>> configurationWindows(WorkspaceApplication application,
                                                            std::optional<std::int32_t> pid,
                                                            bool useMemberRule) override
    {
        reads.push_back(application.rawValue);
        co_await passGate(readGates);
        if (readFailure) {
            std::rethrow_exception(readFailure);
        }
        std::vector<WorkspaceWindow> windows =
            co_await inner_->configurationWindows(std::move(application), pid, useMemberRule);
        if (editRead) {
            editRead(windows);
        }
        co_return windows;
    }
    Task<WorkspaceWindow> inspect(WorkspaceWindowID id) override
    {
        co_await passGate(inspectionGates);
        co_return co_await inner_->inspect(std::move(id));
    }

    Task<std::vector<WorkspaceWindow>> windows(WorkspaceApplication application, std::optional<std::int32_t> pid,
                                               bool requireComplete) override
    {
        return inner_->windows(std::move(application), pid, requireComplete);
    }
    Task<std::vector<WorkspaceWindow>> eligibleWindows(WorkspaceApplication application,
                                                       std::optional<std::int32_t> pid) override
    {
        return inner_->eligibleWindows(std::move(application), pid);
    }
    Task<WorkspaceRect> applyFrame(WorkspaceWindowID id, WorkspaceRect requested, std::optional<WorkspaceRect> current,
                                   std::optional<WorkspaceCheckpoint> checkpoint) override
    {
        return inner_->applyFrame(std::move(id), requested, current, std::move(checkpoint));
    }
    Task<void> setFrame(WorkspaceWindowID id, WorkspaceRect requested) override
    {
        return inner_->setFrame(std::move(id), requested);
    }
    Task<WorkspaceRect> placeWindow(WorkspaceWindowID id, WorkspaceRect requested,
                                    WorkspaceCheckpoint checkpoint) override
    {
        return inner_->placeWindow(std::move(id), requested, std::move(checkpoint));
    }
    Task<void> setMinimized(bool minimized, WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint) override
    {
        return inner_->setMinimized(minimized, std::move(id), std::move(checkpoint));
    }
    Task<void> preparePresentation(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint) override
    {
        return inner_->preparePresentation(std::move(id), std::move(checkpoint));
    }
    Task<void> raise(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint) override
    {
        return inner_->raise(std::move(id), std::move(checkpoint));
    }
    Task<std::unordered_set<WorkspaceWindowID, Hash>> closedWindows() override { return inner_->closedWindows(); }
    Task<bool> isProcessGone(WorkspaceWindowID id) override { return inner_->isProcessGone(std::move(id)); }

private:
    static Task<void> passGate(std::deque<Gate>& gates)
    {
        if (gates.empty()) {
            co_return;
        }
        const Gate gate = gates.front();
        gates.pop_front();
        co_await gate.wait();
    }

    std::shared_ptr<WorkspaceConfigurationWindowAccess> inner_;
};

} // namespace sorvan::test
