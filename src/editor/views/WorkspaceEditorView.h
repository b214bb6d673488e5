#pragma once

#include "editor/views/WorkspaceEditorLocationRefresh.h"
#include "editor/views/WorkspaceEditorSectionHost.h"
#include "foundation/Task.h"
#include "model/WorkspaceMigrationOperation.h"
#include "platform/ScreenList.h"

#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace sorvan::views {
class ElidingLabel;
}

namespace sorvan::platform {
class ApplicationIcons;
class NotificationCenter;
} // namespace sorvan::platform

namespace sorvan::views {
class ElidingLabel;
class SidewaysScrollArea;
} // namespace sorvan::views

namespace sorvan {

class WorkspaceEditorApplicationList;
class WorkspaceEditorLocationSection;
class WorkspaceEditorModel;
class WorkspaceEditorLayoutSlots;
class WorkspaceEditorTemplateButton;
class WorkspaceMigrationCoordinator;
class WorkspaceMigrationPanel;
struct WorkspaceEditorWindowRow;
struct WorkspaceWindowID;

// What an editor view stands on besides its model; each may be missing.
struct WorkspaceEditorViewServices {
    // The members' icons.
    std::shared_ptr<const platform::ApplicationIcons> icons;
    // The default centre, where the screens' changes are posted.
    std::shared_ptr<platform::NotificationCenter> notifications;
    // The shared workspace's centre, where the active Space's changes are posted.
    std::shared_ptr<platform::NotificationCenter> workspaceNotifications;
};

// The Scene editor window's content over one model, top to bottom: the header (the Scene's
// name and the location section), the application list beside the layout (templates, the
// screen and its slots), the migration area, the message and the footer with Close, Save,
// and Save and apply (or the migration draft's button). When first shown it takes the display
// it is on, reads the Spaces, reloads the applications and a pending migration of the Scene.
// Main actor only.
class WorkspaceEditorView final : public QWidget, public WorkspaceEditorSectionHost {
    Q_OBJECT

public:
    WorkspaceEditorView(std::shared_ptr<WorkspaceEditorModel> model, WorkspaceEditorViewServices services,
                        QWidget* parent = nullptr);
    ~WorkspaceEditorView() override;

    // The screen that shows the editor window, read when the view appears; none by default.
    std::function<std::optional<platform::Screen>()> windowScreen;

    const std::shared_ptr<WorkspaceEditorModel>& model() const { return model_; }

    // The place of the location section: the header's trailing row (spacing 8, texts on one
    // line). Empty here; the section puts its widgets into this widget's layout.
    QWidget* locationSectionHost() const { return locationHost_; }
    QHBoxLayout* locationSectionLayout() const;
    // The place of the migration panel: the column (spacing 9) inside the migration area,
    // which shows only while the saved Scene's migration is away from idle. Empty here.
    QWidget* migrationPanelHost() const { return migrationHost_; }
    QVBoxLayout* migrationPanelLayout() const;
    QScrollArea* migrationArea() const { return migrationArea_; }
    // The migration area's highest, its actions included, and the least it gives way to so
    // that the layout diagram stays readable.
    static constexpr int migrationAreaHeight = 190;
    static constexpr int migrationAreaLowest = 72;
    // The message's room under the migration area, while there is a message: as high as the
    // message needs in the language in effect (one line takes one line's room), up to the
    // highest, beyond which it scrolls. messageAreaHeight is the room a short message takes,
    // which the migration area counts on while there is none.
    static constexpr int messageAreaHeight = 66;
    static constexpr int messageAreaHighest = 150;
    QScrollArea* messageArea() const { return messageArea_; }
    // Under the migration area, with its ground: the panel's actions, never scrolled away.
    QWidget* migrationActionsHost() const { return migrationActionsHost_; }
    // The sections placed there: the location actions of a saved Scene, and the panel of its
    // migration engine (null until the first save brings the engine).
    WorkspaceEditorLocationSection* locationSection() const { return locationSection_; }
    WorkspaceMigrationPanel* migrationPanel() const { return migrationPanel_; }

    QLineEdit* nameField() const { return name_; }
    // The strip at the editor's top, naming its Scene: what shows of an editor another one
    // covers, so that the person can tell the editors apart.
    views::ElidingLabel* titleStrip() const { return titleStrip_; }
    // Why the Scene cannot be saved while its name is blank, beside the name; hidden otherwise.
    QLabel* nameReasonLabel() const { return nameReason_; }
    // Where the Scene is, once it has a place; hidden before.
    QLabel* sceneLocationLabel() const;
    WorkspaceEditorApplicationList* applicationList() const { return applicationList_; }
    const std::vector<WorkspaceEditorTemplateButton*>& templateButtons() const { return templateButtons_; }
    QWidget* templateStrip() const { return templateStrip_; }
    views::SidewaysScrollArea* templateScroll() const { return templateScroll_; }
    // "%1$@ × %2$@ · 尺寸随屏幕固定"; hidden without a screen.
    QLabel* screenSizeLabel() const { return screenSize_; }
    QLabel* hintLabel() const { return hint_; }
    WorkspaceEditorLayoutSlots* layoutSlots() const { return layoutSlots_; }
    QLabel* messageLabel() const { return message_; }
    views::ElidingLabel* progressLabel() const { return progress_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* saveAndApplyButton() const { return saveAndApply_; }
    QPushButton* draftButton() const { return draft_; }
    QPushButton* keepMineButton() const { return keepMine_; }
    QPushButton* useOtherButton() const { return useOther_; }

    // The derived values, as read now.
    std::optional<WorkspaceMigrationOperation> pendingMigration() const;
    bool isOperationRunning() const;
    bool isEditingLocked() const;
    bool isLayoutLocked() const;
    bool hasUnsavedChanges() const override;

    // Whether the user adjusts a paused migration's layout: the layout opens again and the
    // footer offers the draft button instead of the Save buttons.
    bool isEditingMigrationDraft() const override { return editingMigrationDraft_; }
    void setEditingMigrationDraft(bool editing) override;
    // The model's chosen windows when the view appeared or the Scene was last reloaded; the
    // saved Scene keeps none, so unsaved changes compare against this.
    const std::map<QUuid, WorkspaceWindowID>& savedWindowSelections() const;
    void takeSelectionSnapshot() override;

    // The displays and Spaces as last read, the topology itself, and the display showing the
    // editor window.
    const WorkspaceLocationContext& locationContext() const override { return location_.context; }
    const std::optional<WorkspaceSpaceTopology>& locationTopology() const override { return location_.topology; }
    const std::optional<QString>& editorDisplayID() const { return location_.editorDisplayID; }
    // Reads the Spaces again; nothing without the coordinator.
    void refreshLocationContext() override;
    // Runs a section's task on the coordinator's main actor; nothing once the coordinator is gone.
    void startTask(Task<void> task) override;

    // Reads the saved Scene again and retakes the chosen windows' snapshot. The model is
    // reloaded even when the view goes meanwhile.
    Task<void> reloadSavedScene();
    // The draft button's action: stores the model's layout as the paused migration's draft
    // and, once the engine took exactly it, resumes the migration and reloads the Scene.
    Task<void> saveMigrationDraftAndContinue(std::shared_ptr<WorkspaceMigrationCoordinator> coordinator,
                                             WorkspaceMigrationOperation operation);
    // Close: closes the model's window (nothing once it is gone), after asking when that would
    // discard an unsaved edit.
    void closeWindow();
    // For a close of the window itself: true when it may close now (nothing would be lost, or
    // a save waiting for the disk keeps the edit); otherwise asks (one question at a time), and
    // its "放弃更改" closes the window.
    bool mayCloseNow();
    // Whether a close now would throw away an edit: what Close asks about.
    bool holdsUnsavedEdit() const;
    // Asks as Close does (the question already open, brought to the front, when one asks) and
    // calls `answer` once it is answered: true for "放弃更改", after the window closed, false for
    // "继续编辑". An editor destroyed while it asks answers nothing.
    void askToDiscard(std::function<void(bool discard)> answer);
    // The open question of Close; null when none asks.
    QMessageBox* discardQuestion() const;

    // The listed window row that carries `dragPayload`; none when no listed row does.
    std::optional<WorkspaceEditorWindowRow> windowRow(const QString& dragPayload) const;
    // Text items dropped on layout position `position`: fills that position (whichever is
    // selected) when the first item is a payload the application list offers now. Returns
    // whether the drop was taken; a window's assignment goes on after it returns.
    bool handleDrop(const QStringList& items, const QUuid& position);

    // Every text again, in the language in effect.
    void retranslate();

Q_SIGNALS:
    // After the view followed a change of the model, the migration engine or its own state;
    // what the sections placed into it redraw on.
    void stateChanged();
    // After refreshLocationContext.
    void locationContextChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Return or Enter, and Escape, that no control took (the name field passes them on): a
    // focused push button's click, else the default action; and Close.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Derived;
    Derived derived() const;
    void buildHeader(QBoxLayout* content);
    void buildMainArea(QBoxLayout* content);
    void buildLayoutArea(QBoxLayout* column);
    void buildMigrationArea(QBoxLayout* content);
    void buildMessageArea(QBoxLayout* content);
    void buildFooter(QBoxLayout* content);
    void observe();
    void refresh();
    // The colours and symbols drawn from the appearance; again on every change of palette.
    void applyColors();
    void startSave(bool apply);
    void startDraft();
    void startApplicationsReload();
    // Follows the saved Scene's migration engine, which a first save brings into being.
    void observeMigration();
    // The location section and the migration panel in their places (WorkspaceEditorViewSections.cpp).
    void placeSections();
    // A panel over the saved Scene's engine, made again when the engine is another.
    void followMigrationPanel();
    // The migration area as high as the panel wants, up to its highest.
    void fitMigrationArea();
    // The message area as high as its message wants, between its least and highest.
    void fitMessageArea();
    // The reason beside the name in the label's width: "…" and the whole in its tooltip when cut.
    void fitNameReason();
    // After a refresh: the control that had the focus before it (`focused`), greyed or hidden
    // by it, leaves the keys with the editor until it can act again.
    void keepFocusOnWhatActs(QWidget* focused);

    std::shared_ptr<WorkspaceEditorModel> model_;
    WorkspaceEditorViewServices services_;
    views::ElidingLabel* titleStrip_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameReason_ = nullptr;
    views::ElidingLabel* sceneLocation_ = nullptr;
    // The name was offered to be typed over once, when the field first took the keyboard.
    bool nameOffered_ = false;
    QWidget* locationHost_ = nullptr;
    WorkspaceEditorApplicationList* applicationList_ = nullptr;
    QWidget* templateStrip_ = nullptr;
    views::SidewaysScrollArea* templateScroll_ = nullptr;
    std::vector<WorkspaceEditorTemplateButton*> templateButtons_;
    QLabel* templatesHeading_ = nullptr;
    QLabel* screenHeading_ = nullptr;
    QLabel* screenSize_ = nullptr;
    QLabel* hint_ = nullptr;
    WorkspaceEditorLayoutSlots* layoutSlots_ = nullptr;
    QScrollArea* migrationArea_ = nullptr;
    QWidget* migrationHost_ = nullptr;
    QWidget* migrationActionsHost_ = nullptr;
    QScrollArea* messageArea_ = nullptr;
    QLabel* message_ = nullptr;
    views::ElidingLabel* progress_ = nullptr;
    QWidget* spinner_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* saveAndApply_ = nullptr;
    QPushButton* draft_ = nullptr;
    QPushButton* keepMine_ = nullptr;
    QPushButton* useOther_ = nullptr;
    // Covers the content while the modal window chooser is open, so no click reaches it,
    // without greying it.
    QWidget* pointerShield_ = nullptr;
    bool loaded_ = false;
    // A save was started: what it did not keep is an edit Close asks about.
    bool saveTried_ = false;
    QPointer<QMessageBox> discardQuestion_;
    // The control that had the keys when an operation greyed it; the editor holds them meanwhile.
    QPointer<QWidget> focusBeforeLock_;
    // Who waits for the open question's answer (Quit, besides Close).
    std::vector<std::function<void(bool discard)>> discardAnswers_;
    // Whether the status is styled as running (primary colour) or at rest (secondary).
    bool progressStyledRunning_ = false;
    bool editingMigrationDraft_ = false;
    WorkspaceEditorLocationState location_;
    std::weak_ptr<WorkspaceMigrationCoordinator> observedMigration_;
    // The model's fields, its migration engine, the language, the screens and the Spaces.
    struct Observations;
    std::unique_ptr<Observations> observations_;
    WorkspaceEditorLocationSection* locationSection_ = nullptr;
    WorkspaceMigrationPanel* migrationPanel_ = nullptr;
};

} // namespace sorvan
