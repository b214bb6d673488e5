#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceLayout.h"
#include "session/pipeline/WorkspaceDrag.h"
#include "session/views/WorkspacePanePresentation.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QAbstractButton;
class QLabel;

namespace sorvan {

// The Scene panel's content: the Scene title, the panes with their headers, the real windows'
// frames, the drop preview and the status line. It keeps no Scene state of its own: the
// session writes the fields below and then asks for layout and display, and the view draws
// from them alone.
//
// Every rectangle is in the surface's own points with the origin at its bottom left and y
// up, as the session computes them; drawing flips once, by the surface's height.
class WorkspaceSurface : public QWidget {
public:
    explicit WorkspaceSurface(QWidget* parent = nullptr);
    ~WorkspaceSurface() override;

    const QString& workspaceTitle() const { return workspaceTitle_; }
    // Updates the title label and its accessibility name too.
    void setWorkspaceTitle(const QString& title);

    WorkspaceLayout geometry;
    std::set<QUuid> occupiedPaneIDs;
    std::map<QUuid, WorkspacePanePresentation> panes;
    std::optional<QUuid> selected;
    bool busy = false;
    std::optional<WorkspaceLayout> preview;
    std::optional<QUuid> previewPane;
    std::optional<QUuid> activeDivider;
    // The real windows' frames, by pane.
    std::map<QUuid, WorkspaceRect> nativeFrames;
    std::optional<WorkspaceDrag> dragging;
    // The panel's close, minimise and zoom buttons; only kept.
    std::vector<QAbstractButton*> systemButtons;

    std::function<void()> onAdd;
    std::function<void(const QUuid& pane)> onAddToPane;
    std::function<void(const QUuid& pane)> onMenu;
    std::function<void()> onWorkspaceMenu;
    std::function<void(const WorkspaceDrag& kind, WorkspaceDragPhase phase, const WorkspacePoint& point,
                       double timestamp)>
        onDrag;

    // The status line; the session sets its text, colour, tooltip and visibility.
    QLabel* status() const { return status_; }
    QLabel* titleLabel() const { return titleLabel_; }

    // A rectangle of surface points (origin bottom left) as Qt draws it (origin top left).
    QRectF qtRect(const WorkspaceRect& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutLabels();

    QString workspaceTitle_;
    QLabel* titleLabel_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace sorvan
