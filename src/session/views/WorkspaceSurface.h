#pragma once

#include "foundation/Geometry.h"
#include "foundation/Observable.h"
#include "model/WorkspaceLayout.h"
#include "session/pipeline/WorkspaceDrag.h"
#include "session/views/WorkspacePanePresentation.h"
#include "session/views/WorkspaceSurfaceGeometry.h"

#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QAbstractButton;
class QLabel;
class QPainter;
class QPushButton;

namespace sorvan {

class Clock;
class WorkspaceDragDiagnostics;
class WorkspaceLabel;

namespace platform {
class NotificationCenter;
}

// The Scene panel's content, covering the whole panel: the Scene title with the add and Scene
// menu buttons, the panes with their headers, the holes through which the real windows show,
// the dividers, the drop preview and the status line. It keeps no Scene state of its own: the
// session writes the fields below, then asks for layout (setNeedsLayout), cursor rectangles
// and display; the surface reports presses, drags and its buttons through the callbacks.
//
// Every rectangle is in the surface's own points with the origin at its bottom left and y
// up, as the session computes them; the surface flips once, by its height, where it meets Qt.
class WorkspaceSurface : public QWidget {
public:
    // The clock stamps drag reports and times layout and drawing; the centre (optional)
    // announces language changes.
    WorkspaceSurface(std::shared_ptr<const Clock> clock, std::shared_ptr<platform::NotificationCenter> notifications,
                     QWidget* parent = nullptr);
    ~WorkspaceSurface() override;

    // The session's state, as it last copied it in.
    std::shared_ptr<WorkspaceDragDiagnostics> dragDiagnostics;
    WorkspaceLayout geometry;
    std::map<QUuid, WorkspacePanePresentation> panes;
    std::set<QUuid> occupiedPaneIDs;
    // The real windows' frames, by pane.
    std::map<QUuid, WorkspaceRect> nativeFrames;
    // The windows' pictures while the whole Scene is dragged as a snapshot.
    std::map<QUuid, QImage> snapshotImages;
    std::optional<QUuid> selected;
    std::optional<WorkspaceLayout> preview;
    std::optional<QUuid> previewPane;
    bool busy = false;
    // While busy: why the add buttons and pane menus cannot act, as their tooltip.
    QString busyReason;
    std::optional<QUuid> activeDivider;
    // The panel's close, minimise and zoom buttons; only kept.
    std::vector<QAbstractButton*> systemButtons;

    std::function<void()> onAdd;
    std::function<void(const QUuid& pane)> onAddToPane;
    std::function<void(const QUuid& pane)> onMenu;
    std::function<void()> onWorkspaceMenu;
    // What is dragged, the phase, the pointer in screen points and the clock's uptime.
    std::function<void(const WorkspaceDrag& kind, WorkspaceDragPhase phase, const WorkspacePoint& point,
                       double timestamp)>
        onDrag;

    // The left button went down on the surface (true), or came up or left with the surface
    // (false): the time the session counts as tracking the mouse.
    std::function<void(bool held)> onButtonHeld;

    // What the current press drags; the session clears it when it refuses or ends a drag,
    // which silences the rest of that press.
    std::optional<WorkspaceDrag> dragging;
    // The divider under the pointer.
    std::optional<QUuid> hoveredDivider;

    const QString& workspaceTitle() const { return workspaceTitle_; }
    // Shows the name in the title and the surface's accessible name.
    void setWorkspaceTitle(const QString& title);

    WorkspaceLabel* titleLabel() const { return title_; }
    QPushButton* addButton() const { return addButton_; }
    // The add button's title in the language in effect, for texts that name the button.
    static QString addApplicationText();
    QPushButton* moreButton() const { return moreButton_; }
    QPushButton* emptyButton() const { return emptyButton_; }
    const std::map<QUuid, WorkspaceLabel*>& paneLabels() const { return paneLabels_; }
    const std::map<QUuid, QPushButton*>& paneMenus() const { return paneMenus_; }
    const std::map<QUuid, QPushButton*>& paneAddButtons() const { return paneAddButtons_; }
    // The status line; the session sets its text, colour, tooltip and visibility.
    QLabel* status() const;

    // Lays the controls out on the next turn of the event loop, once however often asked.
    void setNeedsLayout();
    // Paints on the next turn of the event loop, as update() does, and remembers it until the
    // paint; displayIfNeeded() draws it at once instead.
    void setNeedsDisplay();
    // Draws at once what setNeedsDisplay() asked for; nothing when it has been drawn already.
    void displayIfNeeded();
    // One layout pass: the title strip's controls and, per pane, its label, menu button and
    // add button (made the first time a pane is seen, removed once it has left the layout).
    void layoutPanes();
    // After a layout pass, which may have disabled or hidden `before`, the control that had the
    // keys (an "Add App" while the window it asked for is added): Qt hands them on to the next
    // control of the panel. The surface holds them instead, and gives them back to that
    // control once it can act, or to the title strip's "Add App" when it went for good.
    void keepFocusThroughLayout(const QPointer<QWidget>& before);
    // Recomputes the cursor rectangles from the current state.
    void resetCursorRects();
    const std::vector<WorkspaceSurfaceGeometry::CursorRect>& cursorRects() const { return cursorRects_; }

    // The outline of the panel and the panes, and the dividers' resting colour.
    QColor outlineColor() const;
    QColor dividerColor() const;

    // A rectangle of surface points as Qt draws it (origin top left).
    QRectF qtRect(const WorkspaceRect& rect) const;
    // A point of the widget as surface points.
    WorkspacePoint surfacePoint(const QPointF& widgetPoint) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    WorkspaceSize boundsSize() const;
    void languageDidChange();
    void updateTitle();
    QPushButton* makeButton(const QString& symbol);
    void refreshAppearance();
    void retitleAddButton(QPushButton& button);
    void makePaneControls(const QUuid& pane);
    void removePaneControls(const QUuid& pane);
    // Whether a press at `p` on one of the surface's buttons belongs to the surface: anywhere
    // in a header but on a shown pane-menu button.
    bool surfaceTakesPress(const QObject* button, const WorkspacePoint& p) const;

    void mouseDown(const QPointF& widgetPoint);
    void mouseDragged(const QPointF& widgetPoint);
    void mouseUp(const QPointF& widgetPoint);
    void mouseMoved(const QPointF& widgetPoint);
    void setButtonHeld(bool held);
    void report(WorkspaceDragPhase phase, const QPointF& widgetPoint);
    bool showTooltipOfLabel(const QPoint& widgetPoint, const QPoint& globalPoint);

    // Drawing.
    void draw(QPainter& painter);
    void drawEmptyState(QPainter& painter);
    void drawPane(QPainter& painter, const WorkspaceTile& tile);
    void drawDropPreview(QPainter& painter, const WorkspaceLayout& preview);
    void drawDividers(QPainter& painter, const WorkspaceDivider& divider);
    void drawGrip(QPainter& painter, const WorkspaceRect& area);
    // `text` with its lower-left corner at `origin`, or centred on origin.x.
    void drawText(QPainter& painter, const QString& text, const QFont& font, const QColor& color,
                  const WorkspacePoint& origin, bool centred);

    const std::shared_ptr<const Clock> clock_;
    QString workspaceTitle_;
    WorkspaceLabel* title_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* moreButton_ = nullptr;
    QPushButton* emptyButton_ = nullptr;
    std::map<QUuid, WorkspaceLabel*> paneLabels_;
    std::map<QUuid, QPushButton*> paneMenus_;
    std::map<QUuid, QPushButton*> paneAddButtons_;
    WorkspaceLabel* status_ = nullptr;
    std::vector<WorkspaceSurfaceGeometry::CursorRect> cursorRects_;
    bool needsLayout_ = false;
    bool needsDisplay_ = false;
    // A press on one of the surface's buttons that the surface took, until its release.
    const QObject* redirectedPress_ = nullptr;
    bool buttonHeld_ = false;
    // The surface holds the keys for the control that had them before a layout pass made it
    // unable to act.
    bool holdsFocus_ = false;
    QPointer<QWidget> restingFocus_;
    std::optional<ObservationToken> languageObservation_;
};

} // namespace sorvan
