#pragma once

#include "session/views/WorkspaceApplicationPicking.h"

#include <memory>
#include <optional>
#include <vector>

namespace sorvan::test {

// What the session asked of the pickers it made, newest last.
struct PickerRecord {
    WorkspaceWindowIDSet occupied;
    WorkspaceAdmissionRule admission;
    std::optional<WorkspaceRect> presentedAround;
    bool closed = false;
};

// A picker the test plays: it records what the session asks of it; the test chooses through
// the callbacks the session set (`controller->picker()->onChooseWindow(...)`).
class ScriptedPicker final : public WorkspaceApplicationPicking {
public:
    explicit ScriptedPicker(std::shared_ptr<PickerRecord> record) : record_(std::move(record)) {}

    void present(const WorkspaceRect& around) override { record_->presentedAround = around; }
    void close() override { record_->closed = true; }
    bool isVisible() const override { return record_->presentedAround && !record_->closed; }

    // A factory that keeps a record of every picker it makes in `records`.
    static WorkspaceApplicationPickerFactory factory(std::vector<std::shared_ptr<PickerRecord>>& records)
    {
        return [&records](std::shared_ptr<WorkspaceWindowAccess>, WorkspaceWindowIDSet occupied,
                          WorkspaceAdmissionRule admission) -> std::unique_ptr<WorkspaceApplicationPicking> {
            auto record = std::make_shared<PickerRecord>();
            record->occupied = std::move(occupied);
            record->admission = std::move(admission);
            records.push_back(record);
            return std::make_unique<ScriptedPicker>(record);
        };
    }

private:
    std::shared_ptr<PickerRecord> record_;
};

} // namespace sorvan::test
