/*
 * Keeps the state of one snapshot drag: the layout it began from, the one it would end in, and the
 * pictures with their shields. presentShields sets up pictures and shields together, and
 * removeShields empties both.
 */
#include "session/pipeline/WorkspaceSnapshotDrag.h"

#include <QUuid>

namespace sorvan {

WorkspaceSnapshotDrag::WorkspaceSnapshotDrag(const WorkspaceLayout& start, const WorkspacePoint& startPoint,
                                             const Clock& clock, std::shared_ptr<WorkspaceShieldFactory> shields)
    : trace(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , start(start)
    , startPoint(startPoint)
    , startedAt(clock.uptime())
    , destination(start)
    , shieldFactory_(std::move(shields))
{
}

void WorkspaceSnapshotDrag::rebase(const WorkspaceLayout& layout)
{
    // The distance is taken before start is overwritten: a Scene dragged from x 100 to 130 gives
    // 30, so a new layout at x 200 gets its destination at 230.
    const double dx = destination.frame.minX() - start.frame.minX();
    const double dy = destination.frame.minY() - start.frame.minY();
    start = layout;
    destination = layout;
    destination.frame.origin = {layout.frame.origin.x + dx, layout.frame.origin.y + dy};
}

void WorkspaceSnapshotDrag::presentShields(std::vector<WorkspaceCapturedWindow> windows,
                                           std::vector<WorkspaceCapturedBackground> backgrounds)
{
    // The pictures are kept even without a factory; only the shields are left out then.
    images = WorkspaceDragImages{std::move(windows), std::move(backgrounds)};
    if (!shieldFactory_)
        return;
    for (const WorkspaceCapturedBackground& background : images->backgrounds) {
        std::unique_ptr<WorkspaceShield> shield = shieldFactory_->makeShield(background.screen.frame, background.image);
        shield->orderIn();
        shields.push_back(std::move(shield));
    }
}

void WorkspaceSnapshotDrag::removeShields()
{
    for (const std::unique_ptr<WorkspaceShield>& shield : shields)
        shield->orderOut();
    shields.clear();
    images.reset();
}

} // namespace sorvan
