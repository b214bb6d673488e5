#pragma once

#include "platform/StatusBar.h"

#include <QPointer>

namespace sorvan::sim {

class SimDesktopViewer;

// The status item in the menu-bar strip of a desktop viewer. Its frame and screen are the
// viewer's slot; once the viewer is gone it has no window. Main actor only.
class SimStatusItem final : public platform::StatusItem {
public:
    explicit SimStatusItem(SimDesktopViewer& viewer);

    void setImage(std::optional<platform::StatusItemImage> image) override;
    void setAccessibilityLabel(const QString& label) override;
    void setMouseDownAction(std::function<void()> action) override;
    std::optional<WorkspaceRect> frame() const override;
    std::optional<platform::Screen> screen() const override;

    const std::optional<platform::StatusItemImage>& image() const { return image_; }
    const QString& accessibilityLabel() const { return label_; }
    bool hasAction() const { return static_cast<bool>(action_); }
    // A left mouse-down on the item's slot.
    void mouseDown() const;

private:
    QPointer<SimDesktopViewer> viewer_;
    std::optional<platform::StatusItemImage> image_;
    QString label_;
    std::function<void()> action_;
};

} // namespace sorvan::sim
