/*
 * Puts a workspace surface with a fixed two-column layout into a titled panel, so that tests can
 * push state through it and compare the pixels it paints with points given in the surface's own
 * coordinates.
 */
#include "SurfaceTestSupport.h"

#include "model/WorkspaceNode.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace sorvan::test {

SurfaceTest::SurfaceTest()
    : panel(std::make_unique<WorkspacePanel>(std::make_shared<platform::IdentityScreenMapping>(),
                                             WorkspacePanel::Style::titled))
{
    surface = new WorkspaceSurface(clock, center);
    panel->setContentView(surface);
    panel->setFrame({100, 200, 1000, 600});
    surface->geometry = twoColumns();
}

SurfaceTest::~SurfaceTest() = default;

WorkspaceLayout SurfaceTest::twoColumns() const
{
    WorkspaceLayout layout;
    layout.frame = {100, 200, 1000, 600};
    layout.root = WorkspaceNode::split(split, WorkspaceAxis::columns, 0.5, WorkspaceNode::pane(left),
                                       WorkspaceNode::pane(right));
    return layout;
}

void SurfaceTest::refresh()
{
    surface->layoutPanes();
    surface->resetCursorRects();
    surface->update();
    QApplication::processEvents();
}

QPoint SurfaceTest::qtPoint(WorkspacePoint p)
{
    // std::floor also rounds down above the panel's top edge, where a cast alone would round
    // toward zero: p.y = 600.5 gives −0.5 and so row −1, not row 0.
    return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(600 - p.y))};
}

QImage SurfaceTest::layer() const
{
    QImage image(surface->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Without DrawWindowBackground, pixels nobody paints stay transparent.
    surface->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace sorvan::test
