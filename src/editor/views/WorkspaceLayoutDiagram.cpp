#include "editor/views/WorkspaceLayoutDiagram.h"

#include "editor/views/WorkspaceApplicationIcon.h"
#include "model/WorkspaceLayoutNodeGeometry.h"
#include "views/Appearance.h"
#include "views/theme/SorvanAccent.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sorvan {

WorkspaceLayoutDiagram::WorkspaceLayoutDiagram(std::shared_ptr<const platform::ApplicationIcons> icons,
                                               QWidget* parent)
    : QWidget(parent), icons_(std::move(icons))
{
}

void WorkspaceLayoutDiagram::setLayout(WorkspaceLayoutDefinition layout, std::vector<WorkspaceMemberDefinition> members)
{
    layout_ = std::move(layout);
    members_ = std::move(members);
    makeIcons();
    update();
}

std::vector<WorkspaceLayoutDiagram::Tile> WorkspaceLayoutDiagram::tiles(
    const WorkspaceLayoutDefinition& layout, const std::vector<WorkspaceMemberDefinition>& members, QSizeF size)
{
    if (!layout.root) {
        return {};
    }
    std::vector<Tile> result;
    for (const WorkspaceTile& tile : sorvan::tiles(*layout.root, WorkspaceRect{{0, 0}, {size.width(), size.height()}})) {
        const WorkspaceRect& f = tile.frame;
        // The tiles' space has y up; the widget's has y down.
        const QRectF frame(f.origin.x + margin, size.height() - (f.origin.y + f.size.height) + margin,
                           std::max(f.size.width - 2 * margin, 0.0), std::max(f.size.height - 2 * margin, 0.0));
        const auto member = std::find_if(members.begin(), members.end(), [&](const WorkspaceMemberDefinition& m) {
            return m.layoutLeafID == tile.id;
        });
        result.push_back({tile.id, frame,
                          member == members.end() ? std::nullopt
                                                  : std::optional<QString>(member->applicationBundleIdentifier)});
    }
    return result;
}

void WorkspaceLayoutDiagram::makeIcons()
{
    for (WorkspaceApplicationIcon* icon : iconWidgets_) {
        icon->deleteLater();
        icon->hide();
    }
    iconWidgets_.clear();
    for (const Tile& tile : tiles(layout_, members_, QSizeF(size()))) {
        if (!tile.bundleID) {
            continue;
        }
        auto* icon = new WorkspaceApplicationIcon(icons_, *tile.bundleID, this);
        icon->show();
        iconWidgets_.push_back(icon);
    }
    placeIcons();
}

void WorkspaceLayoutDiagram::placeIcons()
{
    // The icons follow the tiles with a member, in order: the tiles change with the layout and
    // the members, which remake the icons, and not with the size.
    auto icon = iconWidgets_.begin();
    for (const Tile& tile : tiles(layout_, members_, QSizeF(size()))) {
        if (!tile.bundleID || icon == iconWidgets_.end()) {
            continue;
        }
        const QPointF centre = tile.frame.center();
        (*icon)->setGeometry(
            QRectF(centre.x() - iconSide / 2, centre.y() - iconSide / 2, iconSide, iconSide).toRect());
        ++icon;
    }
}

void WorkspaceLayoutDiagram::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only moves the icons: Qt may deliver a resize with updates disabled (when a hidden window
    // is grabbed), and a widget made then would never draw.
    placeIcons();
}

void WorkspaceLayoutDiagram::paintEvent(QPaintEvent*)
{
    // Sorvan's own accent, whatever highlight the palette around it carries.
    QColor fill = sorvanAccent(views::appearanceOf(palette()));
    fill.setAlphaF(0.18f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Tile& tile : tiles(layout_, members_, QSizeF(size()))) {
        QPainterPath shape;
        shape.addRoundedRect(tile.frame, cornerRadius, cornerRadius);
        painter.fillPath(shape, fill);
    }
}

} // namespace sorvan
