#pragma once

#include "editor/views/WorkspaceEditorApplicationRow.h"
#include "foundation/Observable.h"
#include "system/spaces/WorkspaceLocationContext.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace sorvan::platform {
class ApplicationIcons;
}

namespace sorvan {

class WorkspaceEditorModel;

// The editor's left column: "应用" with the refresh button, the search field, a spinner while
// the applications load, and the list of what can fill a layout position in three groups —
// the running applications' windows, the applications to launch, and those whose windows could
// not be read. A click on a row fills the selected position; a drag carries the row's payload.
// The rows are one stop of the Tab order; Up and Down go from row to row.
// Rows and icons are kept across refreshes, so narrowing the search only hides rows. Main
// actor only.
class WorkspaceEditorApplicationList final : public QWidget {
    Q_OBJECT

public:
    WorkspaceEditorApplicationList(std::shared_ptr<WorkspaceEditorModel> model,
                                   std::shared_ptr<const platform::ApplicationIcons> icons,
                                   QWidget* parent = nullptr);
    ~WorkspaceEditorApplicationList() override;

    // The editor's edit lock, which disables the window and launch rows.
    void setEditingLocked(bool locked);
    // Where the window rows' badges place the windows.
    void setLocationContext(const WorkspaceLocationContext& context);

    // Rebuilds the shown rows from the model; what every observed change does.
    void refresh();
    void retranslate();

    QPushButton* refreshButton() const { return refreshButton_; }
    QLineEdit* searchField() const { return search_; }
    QWidget* loadingIndicator() const { return spinner_; }
    // The shown rows of each group, in order.
    std::vector<WorkspaceEditorApplicationRow*> windowRows() const;
    std::vector<WorkspaceEditorApplicationRow*> launchRows() const;
    std::vector<WorkspaceEditorApplicationRow*> readErrorRows() const;
    // "暂无应用" of the windows and launch groups, and the read-error group's title.
    QLabel* windowsEmptyLabel() const { return windows_.empty; }
    QLabel* launchEmptyLabel() const { return launch_.empty; }
    QLabel* readErrorTitle() const { return readErrorTitle_; }

protected:
    void changeEvent(QEvent* event) override;
    // The search field's Return stays here: it only narrows the rows.
    void keyPressEvent(QKeyEvent* event) override;
    // A row's Up and Down.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A group's widgets: its title, "暂无应用" and the column its rows go in.
    struct Group {
        QWidget* box = nullptr;
        QLabel* title = nullptr;
        QLabel* empty = nullptr;
        QVBoxLayout* rows = nullptr;
        std::vector<WorkspaceEditorApplicationRow*> shown;
    };

    void buildGroup(Group& group, QVBoxLayout* list);
    static void showRows(Group& group, std::vector<WorkspaceEditorApplicationRow*> rows);
    WorkspaceEditorApplicationRow* row(std::map<QString, WorkspaceEditorApplicationRow*>& rows, const QString& key,
                                       WorkspaceEditorApplicationRow::Kind kind, QWidget* parent);
    const QPixmap& icon(const QString& bundleIdentifier);
    void applyColors();
    // The shown rows in list order.
    std::vector<QWidget*> shownRows() const;
    // Deletes the made rows of windows, applications and read failures the model no longer has.
    void dropGoneRows();

    std::shared_ptr<WorkspaceEditorModel> model_;
    std::shared_ptr<const platform::ApplicationIcons> icons_;
    QPushButton* refreshButton_;
    QLineEdit* search_;
    QWidget* spinner_;
    QScrollArea* scroll_;
    QVBoxLayout* list_ = nullptr;
    Group windows_;
    Group launch_;
    QLabel* readErrorTitle_ = nullptr;
    std::vector<WorkspaceEditorApplicationRow*> readErrorsShown_;
    // Made rows by window payload or bundle identifier; the icons by bundle identifier, looked
    // up again only when the applications are read again.
    std::map<QString, WorkspaceEditorApplicationRow*> windowRows_;
    std::map<QString, WorkspaceEditorApplicationRow*> launchRows_;
    std::map<QString, WorkspaceEditorApplicationRow*> readErrorRows_;
    std::map<QString, QPixmap> iconCache_;
    bool editingLocked_ = false;
    // The row Tab reaches; the first shown when it is gone.
    QPointer<QWidget> tabStop_;
    // The row that had the focus when the edit lock came.
    QPointer<QWidget> focusBeforeLock_;
    WorkspaceLocationContext locationContext_;
    std::vector<ObservationToken> observations_;
};

} // namespace sorvan
