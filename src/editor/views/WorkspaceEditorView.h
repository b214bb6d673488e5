#pragma once

#include <QWidget>

#include <QUuid>

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sorvan::platform {
class ApplicationIcons;
}

namespace sorvan {

class WorkspaceEditorModel;
class WorkspaceLayoutDiagram;
class WorkspaceMigrationCoordinator;
struct WorkspaceEditorWindowRow;
struct WorkspaceWindowID;

// The Scene editor window's content over one model: the Scene's name, its layout, the
// message and the footer with Close, Save, and Save and apply (or the migration draft's button).
// Loads the model when first shown. Main actor only.
class WorkspaceEditorView final : public QWidget {
    Q_OBJECT

public:
    WorkspaceEditorView(std::shared_ptr<WorkspaceEditorModel> model,
                           std::shared_ptr<const platform::ApplicationIcons> icons, QWidget* parent = nullptr);
    ~WorkspaceEditorView() override;

    // What "关闭" does.
    std::function<void()> onClose;

    QLineEdit* nameField() const { return name_; }
    WorkspaceLayoutDiagram* diagram() const { return diagram_; }
    QLabel* messageLabel() const { return message_; }
    QLabel* progressLabel() const { return progress_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* saveAndApplyButton() const { return saveAndApply_; }
    QPushButton* draftButton() const { return draft_; }

    // Whether the user adjusts a paused migration's layout: the layout opens again and the
    // footer offers the draft button instead of the Save buttons.
    bool isEditingMigrationDraft() const { return editingMigrationDraft_; }
    void setEditingMigrationDraft(bool editing);
    // The model's chosen windows when the view appeared or the Scene was last reloaded; the
    // saved Scene keeps none, so unsaved changes compare against this.
    const std::map<QUuid, WorkspaceWindowID>& savedWindowSelections() const;
    void takeSelectionSnapshot();
    bool hasUnsavedChanges() const;

    // The listed window row that carries `dragPayload`; none when no listed row does.
    std::optional<WorkspaceEditorWindowRow> windowRow(const QString& dragPayload) const;
    // Text items dropped on layout position `position`: fills that position (whichever is
    // selected) when the first item is a payload the application list offers now. Returns
    // whether the drop was taken; a window's assignment goes on after it returns.
    bool handleDrop(const QStringList& items, const QUuid& position);

    // Every text again, in the language in effect.
    void retranslate();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Derived;
    Derived derived() const;
    void refresh();
    void startSave(bool apply);
    void startDraft();
    // Follows the saved Scene's migration engine, which a first save brings into being.
    void observeMigration();

    std::shared_ptr<WorkspaceEditorModel> model_;
    QLineEdit* name_;
    WorkspaceLayoutDiagram* diagram_;
    QLabel* message_;
    QLabel* progress_;
    QPushButton* close_;
    QPushButton* save_;
    QPushButton* saveAndApply_;
    QPushButton* draft_;
    // Covers the content while the modal window chooser is open, so no click reaches it,
    // without greying it.
    QWidget* pointerShield_;
    bool loaded_ = false;
    bool editingMigrationDraft_ = false;
    std::weak_ptr<WorkspaceMigrationCoordinator> observedMigration_;
    // The model's fields, its migration engine, the language it follows and the view-local
    // state.
    struct Observations;
    std::unique_ptr<Observations> observations_;
};

} // namespace sorvan
