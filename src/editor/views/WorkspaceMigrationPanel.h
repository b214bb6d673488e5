#pragma once

#include "editor/views/WorkspaceMigrationPanelState.h"
#include "system/spaces/WorkspaceLocationContext.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace sorvan {

class WorkspaceEditorModel;
class WorkspaceEditorSectionHost;
class WorkspaceLocationBadge;
class WorkspaceMigrationCoordinator;

// What the Scene's migration engine is doing, or has left pending, for the edited Scene: the
// phase with the progress record, the target, the engine's message, each member's place and
// progress, and the actions on the pending operation (stop, continue, continue with the latest
// configuration, adjust the layout, cancel). It only reads the engine's state and calls its
// operations; the editor reloads the Scene after each step that moved windows.
class WorkspaceMigrationPanel final : public QWidget {
    Q_OBJECT

public:
    WorkspaceMigrationPanel(std::shared_ptr<WorkspaceMigrationCoordinator> migration,
                            std::shared_ptr<WorkspaceEditorModel> model, WorkspaceEditorSectionHost& host,
                            QWidget* parent = nullptr);
    ~WorkspaceMigrationPanel() override;

    // Whether the editor shows the panel: the engine works, or has worked, for this Scene.
    static bool isPresent(WorkspaceMigrationCoordinator& migration,
                          const std::optional<WorkspaceDefinition>& saved);

    const std::shared_ptr<WorkspaceMigrationCoordinator>& migration() const { return migration_; }

    // Draws again; the host calls it when its own state changes (draft editing, the displays
    // and Spaces).
    void refresh();

    // The actions, as their buttons run them.
    void stopMigration();
    void resumeMigration(const WorkspaceMigrationOperation& pending);
    void restartWithLatestConfiguration(const WorkspaceMigrationOperation& pending);
    void adjustMigrationLayout(const WorkspaceMigrationOperation& pending);
    void cancelPendingMigration(const WorkspaceMigrationOperation& pending);

    QLabel* phaseLabel() const { return phase_; }
    QLabel* progressLabel() const { return progress_; }
    QWidget* targetRow() const { return targetRow_; }
    WorkspaceLocationBadge* targetBadge() const { return targetBadge_; }
    QLabel* messageLabel() const { return message_; }
    // "成员位置与进度": opens and closes the member rows; absent without a pending operation.
    QToolButton* membersToggle() const { return membersToggle_; }
    // One per intent member, in intent order.
    const std::vector<QWidget*>& memberRows() const { return memberRows_; }
    const std::vector<QPushButton*>& actionButtons() const { return actionButtons_; }
    // Takes the row of action buttons out of the panel for the host to place elsewhere; the
    // panel still fills it and deletes it when it goes. A new parent of the row that goes
    // first takes the row with it, and the panel then shows no actions.
    QWidget* takeActionsRow();

private:
    void rebuildMembers(const WorkspaceMigrationOperation& pending);
    void rebuildActions(const WorkspaceMigrationOperation& pending);
    void runAction(WorkspaceMigrationAction action);
    void clearMembers();
    void clearActions();

    std::shared_ptr<WorkspaceMigrationCoordinator> migration_;
    std::shared_ptr<WorkspaceEditorModel> model_;
    WorkspaceEditorSectionHost& host_;
    QLabel* phase_;
    QLabel* progress_;
    QWidget* targetRow_;
    QLabel* targetTitle_;
    WorkspaceLocationBadge* targetBadge_;
    QLabel* message_;
    QToolButton* membersToggle_;
    QWidget* members_;
    QVBoxLayout* membersLayout_;
    // Parented by whoever placed the row; null once that parent deleted it.
    QPointer<QWidget> actions_;
    QHBoxLayout* actionsLayout_; // the row's own, gone with it
    std::vector<QWidget*> memberRows_;
    std::vector<QPushButton*> actionButtons_;
    // What the rows and buttons show now: a redraw that would show the same keeps them, so a
    // press on a button is still there for its release while a run changes the engine.
    std::vector<WorkspaceMigrationMemberRow> drawnRows_;
    std::optional<WorkspaceLocationContext> drawnContext_;
    std::vector<WorkspaceMigrationActionButton> drawnActions_;
    // The operation the buttons act on: the pending one as last drawn.
    std::optional<WorkspaceMigrationOperation> actedOn_;
    struct Observations;
    std::unique_ptr<Observations> observations_;
};

} // namespace sorvan
