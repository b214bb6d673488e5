#pragma once

#include "model/WorkspaceLayoutDefinition.h"
#include "model/WorkspaceMemberDefinition.h"
#include "platform/ApplicationIcons.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace sorvan {

class WorkspaceApplicationIcon;

// A miniature of a Scene's layout: one rounded tile per position, placed as the split tree
// divides the widget, 3 points apart and 1.5 inside the edges, each with the icon of the
// member that occupies it. Only the tree and the members' leaves and applications count.
class WorkspaceLayoutDiagram : public QWidget {
    Q_OBJECT

public:
    struct Tile {
        QUuid id;
        QRectF frame;  // top-down, in the diagram
        std::optional<QString> bundleID;  // of the first member on this leaf

        friend bool operator==(const Tile&, const Tile&) = default;
    };

    WorkspaceLayoutDiagram(std::shared_ptr<const platform::ApplicationIcons> icons, QWidget* parent = nullptr);

    void setLayout(WorkspaceLayoutDefinition layout, std::vector<WorkspaceMemberDefinition> members);

    // The tiles in a diagram of `size`, in leaf order; none without a root.
    static std::vector<Tile> tiles(const WorkspaceLayoutDefinition& layout,
                                   const std::vector<WorkspaceMemberDefinition>& members, QSizeF size);

    // The member icons shown now, in tile order.
    const std::vector<WorkspaceApplicationIcon*>& icons() const { return iconWidgets_; }

    static constexpr qreal margin = 1.5;
    static constexpr qreal cornerRadius = 3;
    static constexpr qreal iconSide = 24;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeIcons();
    void placeIcons();

    std::shared_ptr<const platform::ApplicationIcons> icons_;
    WorkspaceLayoutDefinition layout_;
    std::vector<WorkspaceMemberDefinition> members_;
    std::vector<WorkspaceApplicationIcon*> iconWidgets_;
};

} // namespace sorvan
