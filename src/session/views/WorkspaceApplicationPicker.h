#pragma once

#include "foundation/Task.h"
#include "foundation/MainExecutor.h"
#include "foundation/Observable.h"
#include "foundation/TaskHandle.h"
#include "session/applications/ApplicationFolderScan.h"
#include "session/views/WorkspaceApplicationPicking.h"
#include "session/views/WorkspaceExistingWindowRow.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class QWidget;

namespace sorvan::platform {
class ApplicationBundles;
class ApplicationIcons;
class NotificationCenter;
class OpenPanel;
class ScreenMapping;
class SystemWorkspace;
} // namespace sorvan::platform

namespace sorvan {

// What every picker reads besides window control.
struct WorkspaceApplicationPickerServices {
    MainExecutor main;
    std::shared_ptr<const platform::SystemWorkspace> workspace;  // the running applications; none: no rows
    std::optional<QString> ownBundleIdentifier;
    // Where the folder scan runs, off the main actor, and what it reads.
    Executor scanExecutor;
    ApplicationFolderScanServices folders;
    std::shared_ptr<const platform::ScreenMapping> screenMapping;  // optional: screen points as Qt's
    std::shared_ptr<platform::NotificationCenter> notifications;   // optional: texts stay as made
    std::shared_ptr<const platform::ApplicationIcons> icons;       // optional: rows without icons
    // Where the user browses for an application to launch; none: browsing does nothing.
    std::shared_ptr<platform::OpenPanel> openPanel;
};

// The window in which the user picks an open window, or an application to launch, for one pane
// of the live Scene. Created hidden, presented once; a closed picker is not shown again. Main
// actor only. Its tasks hold it weakly: they end without touching it once it is gone.
class WorkspaceApplicationPicker final : public WorkspaceApplicationPicking {
public:
    enum Mode { windowMode = 0, launchMode = 1 };
    static constexpr int contentWidth = 560;
    static constexpr int contentHeight = 540;

    WorkspaceApplicationPicker(std::shared_ptr<WorkspaceWindowAccess> access, WorkspaceWindowIDSet occupied,
                               WorkspaceAdmissionRule admission, WorkspaceApplicationPickerServices services);
    ~WorkspaceApplicationPicker() override;

    // The launchable applications the picker offers, the running applications' bundles first.
    static std::vector<WorkspaceApplicationChoice> scanApplicationFolders(const std::vector<QUrl>& firstBundles,
                                                                          const ApplicationFolderScanServices& services);

    void present(const WorkspaceRect& around) override;
    void close() override;
    bool isVisible() const override;

    // What the controls do.
    void setMode(Mode mode);
    void performPrimary();
    void performSecondary();
    void scanWindows();
    void languageDidChange();

    Mode mode() const;
    bool isScanning() const { return scanTask_.isValid() && !scanTask_.isFinished(); }
    const std::vector<WorkspaceExistingWindowRow>& windowRows() const { return filteredWindows_; }
    const std::vector<WorkspaceApplicationChoice>& launchRows() const { return filteredApps_; }
    const std::vector<WorkspaceApplication>& runningApplications() const { return running_; }
    QWidget* window() const;
    QTabBar* modeControl() const { return mode_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* table() const { return table_; }
    QPushButton* primaryButton() const { return primary_; }
    QPushButton* secondaryButton() const { return secondary_; }
    // Closes the picker, as Escape does.
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* hintLabel() const { return hint_; }
    // Where the rows would be, while a search finds none.
    QLabel* noMatchLabel() const { return noMatch_; }

private:
    class Window;

    Task<void> readWindows(std::weak_ptr<int> life, std::int64_t number);
    void applyFilter();
    void updateButtons();
    void fillTable();
    // Says that nothing matches `query` while the list it filtered is empty.
    void showNoMatch(const QString& query);
    void windowWillClose();
    void chooseApplication(const QUrl& url);
    void launch(WorkspaceApplicationChoice choice);
    std::optional<int> selectedIndex() const;
    bool refuses(const WorkspaceApplication& application) const;
    void setTexts();
    // What the lists hold once read, and the row chosen, for the log: what watches the picker
    // from outside (a person's report, a test driving it) knows when a row is there to choose.
    void logListed(Mode which) const;
    void logSelection();

    std::shared_ptr<WorkspaceWindowAccess> access_;
    WorkspaceWindowIDSet occupied_;
    WorkspaceAdmissionRule admission_;
    WorkspaceApplicationPickerServices services_;
    std::vector<WorkspaceApplicationChoice> choices_;
    std::vector<WorkspaceApplicationChoice> filteredApps_;
    std::vector<WorkspaceApplication> running_;
    std::map<QString, std::vector<WorkspaceExistingWindowRow>> windowRowsByApplication_;
    std::vector<WorkspaceExistingWindowRow> filteredWindows_;
    TaskHandle<void> scanTask_;
    // Wraps instead of overflowing: only equality with a scan's own number counts.
    std::uint64_t scanGeneration_ = 0;
    // Held weakly by every task and callback, which do nothing once it has gone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool presented_ = false;
    QString loggedSelection_;
    std::unique_ptr<Window> window_;
    QTabBar* mode_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* table_ = nullptr;
    QPushButton* primary_ = nullptr;
    QPushButton* secondary_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* noMatch_ = nullptr;
    ObservationToken languageObservation_;
};

} // namespace sorvan
