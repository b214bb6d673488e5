/*
 * Keeps a status item's image, label and action, and asks the viewer for its frame and screen. The
 * viewer is held weakly: once it is destroyed both answers are nullopt, while the setters still
 * store what they are given.
 */
#include "platform/sim/views/SimStatusItem.h"

#include "platform/sim/views/SimDesktopViewer.h"

namespace sorvan::sim {

SimStatusItem::SimStatusItem(SimDesktopViewer& viewer)
    : viewer_(&viewer)
{
}

void SimStatusItem::setImage(std::optional<platform::StatusItemImage> image)
{
    // Stored before the viewer updates, so that the repaint finds the new image.
    image_ = std::move(image);
    if (viewer_)
        viewer_->update();
}

void SimStatusItem::setAccessibilityLabel(const QString& label)
{
    label_ = label;
}

void SimStatusItem::setMouseDownAction(std::function<void()> action)
{
    action_ = std::move(action);
}

std::optional<WorkspaceRect> SimStatusItem::frame() const
{
    return viewer_ ? viewer_->statusItemFrame() : std::nullopt;
}

std::optional<platform::Screen> SimStatusItem::screen() const
{
    return viewer_ ? viewer_->picture().primaryScreen : std::nullopt;
}

void SimStatusItem::mouseDown() const
{
    // A copy, so that an action that replaces itself finishes the call it started.
    if (const std::function<void()> action = action_)
        action();
}

} // namespace sorvan::sim
