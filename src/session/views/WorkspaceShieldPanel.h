#pragma once

#include "foundation/Geometry.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"

#include <memory>

namespace sorvan::platform {
class OwnPanelWindows;
class ScreenMapping;
}

namespace sorvan {

class WorkspacePanel;

// A shield of a snapshot drag: a borderless panel at level 3 over a whole display, black
// under its picture, which fills it.
class WorkspaceShieldPanel final : public WorkspaceShield {
public:
    // `host` may be null: the shield is then a window of its own.
    WorkspaceShieldPanel(std::shared_ptr<const platform::ScreenMapping> mapping,
                         std::shared_ptr<platform::OwnPanelWindows> host, const WorkspaceRect& frame,
                         const platform::ScreenCaptureImage& picture);
    ~WorkspaceShieldPanel() override;

    void orderIn() override;
    void orderOut() override;

    WorkspacePanel& panel() const { return *panel_; }

private:
    std::unique_ptr<WorkspacePanel> panel_;
};

// Makes the shields of the session's snapshot drags.
class WorkspaceShieldPanels final : public WorkspaceShieldFactory {
public:
    WorkspaceShieldPanels(std::shared_ptr<const platform::ScreenMapping> mapping,
                          std::shared_ptr<platform::OwnPanelWindows> host)
        : mapping_(std::move(mapping))
        , host_(std::move(host))
    {
    }

    std::unique_ptr<WorkspaceShield> makeShield(const WorkspaceRect& frame,
                                                const platform::ScreenCaptureImage& picture) override
    {
        return std::make_unique<WorkspaceShieldPanel>(mapping_, host_, frame, picture);
    }

private:
    std::shared_ptr<const platform::ScreenMapping> mapping_;
    std::shared_ptr<platform::OwnPanelWindows> host_;
};

} // namespace sorvan
