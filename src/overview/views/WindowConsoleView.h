#pragma once

// moc cannot read the runtime's headers (concepts, coroutines); it needs none of them.
#ifndef Q_MOC_RUN
#include "foundation/Observable.h"
#endif
#include "model/OverviewCategory.h"

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;

namespace sorvan {

namespace platform {
class UserDefaults;
}

class AccessibilityPermissionPanel;
class CategoryContent;
class CategoryTab;
class DrawerApplicationCommands;
class MessageBanner;
class OverviewCardFactory;
class OverviewCardOperations;
class OverviewStore;
class ScopePicker;
class ScreenRecordingPrompt;
class PromptLayer;
class PromptPresenceEffect;
class PromptTransition;
struct PromptPresence;
class TintedGround;
class ToolbarButton;
class WindowConsoleOperations;
class BorderedButton;

// What the status item hands the console.
struct WindowConsoleServices {
    std::shared_ptr<OverviewStore> store;
    std::shared_ptr<WindowConsoleOperations> operations;
    std::shared_ptr<DrawerApplicationCommands> commands;
    std::shared_ptr<OverviewCardFactory> cards;
    // What the cards' buttons show and call.
    std::shared_ptr<OverviewCardOperations> cardOperations;
    // Keeps "screenCapturePermissionWarningDismissed".
    std::shared_ptr<platform::UserDefaults> userDefaults;
    // The system's major version, which picks the backdrop.
    int systemMajorVersion = 0;
    // Told the file-manager window whose card is hovered, and none when the pointer leaves it,
    // the tab changes, previews are turned off, accessibility is lost or the console hides.
    std::function<void(std::optional<std::int64_t>)> onHoveredWindowChange;
    // Told each new accessibility authorization.
    std::function<void(bool)> onAuthorizationChange;
};

// The drawer's whole content: a header with the brand and the more menu, the outcome banner,
// and below it the tabs, their content and the footer while Sorvan may manage windows, or the
// accessibility panel while it may not; over it all, on the Scenes tab, the screen-recording
// prompt. It draws the overview store and calls its operations; its own state is the tab
// chosen, whether the prompt is open, the prompt's "不再提示" box and the remembered
// dismissal. Main thread only.
class WindowConsoleView : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* permissionWarningDismissedKey = "screenCapturePermissionWarningDismissed";

    explicit WindowConsoleView(WindowConsoleServices services, QWidget* parent = nullptr);
    ~WindowConsoleView() override;

    // The display options the composition root reads from the display settings.
    void setDisplayOptions(bool reduceTransparency, bool increasedContrast);

    std::optional<OverviewCategory> selectedCategory() const { return selectedCategory_; }
    OverviewCategory resolvedCategory() const;
    bool isPermissionPanelPresented() const { return isPermissionPanelPresented_; }
    bool dismissPermissionWarningOnClose() const { return dismissPermissionWarningOnClose_; }
    bool isPermissionWarningDismissed() const { return isPermissionWarningDismissed_; }
    bool shouldShowScreenCaptureWarning() const;

    // The user's actions.
    void chooseCategory(OverviewCategory category);
    void toggleScreenCaptureWarning();
    void closeScreenRecordingPrompt();
    void setDismissPermissionWarningOnClose(bool dismiss);
    void createWorkspace();
    void openAccessibilitySettings();
    void openScreenRecordingSettings();
    void requestScreenRecordingPermission();
    void recheckScreenRecordingPermission();
    void recheckAccessibility();
    void refreshAfterGrant();
    void showSettings();
    void quitApplication();

    // Parts, for tests.
    CategoryContent* content() const { return content_; }
    AccessibilityPermissionPanel* accessibilityPanel() const { return accessibilityPanel_; }
    ScreenRecordingPrompt* prompt() const { return prompt_; }
    MessageBanner* messageBanner() const { return messageBanner_; }
    CategoryTab* tab(OverviewCategory category) const;
    ScopePicker* scopePicker() const { return scopePicker_; }
    BorderedButton* footerCreateButton() const { return footerCreate_; }
    QWidget* footer() const;
    QWidget* categoryArea() const { return categoryArea_; }
    QMenu* moreMenu() const { return moreMenu_; }
    ToolbarButton* moreButton() const { return moreButton_; }
    // Where an alert over the drawer may lie, best first, in global coordinates: beside the
    // tabs, then below them; never over the header or the tabs.
    std::vector<QRect> alertAreas() const;
    // How far the prompt is in now (while it leaves: its last look), and whether it moves.
    PromptPresence promptPresence() const;
    bool isPromptTransitionRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildHeader();
    void buildCategoryPage();
    void observe();
    // Draws everything from the store and the view's state.
    void render();
    void renderMessages();
    void placePrompt();
    // The outcome banner floats in the header, in the place of the brand, left of "···", so
    // that nothing under the pointer moves as it comes and goes; one too tall for the header
    // reaches down over the content rather than pushing it.
    void placeBanner();
    // Starts the prompt's entrance or exit when what is shown changes.
    void setPromptShown(bool shown);
    void setSelectedCategory(std::optional<OverviewCategory> category);
    void setPermissionPanelPresented(bool presented);
    void rememberDismissal();
    void chooseAutomaticCategory();
    void clearHoveredWindow();
    void retitle();

    WindowConsoleServices services_;
    std::optional<OverviewCategory> selectedCategory_;
    bool isPermissionPanelPresented_ = false;
    bool dismissPermissionWarningOnClose_ = false;
    bool isPermissionWarningDismissed_ = false;
    bool reduceTransparency_ = false;
    bool increasedContrast_ = false;
    bool wasShown_ = false;
    bool isRendering_ = false;
    bool needsRenderAgain_ = false;
    std::optional<OverviewCategory> reportedCategory_;

    QWidget* header_ = nullptr;
    QWidget* brandMark_ = nullptr;
    QLabel* productName_ = nullptr;
    ToolbarButton* moreButton_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    MessageBanner* messageBanner_ = nullptr;
    QWidget* categoryPage_ = nullptr;
    QWidget* categoryArea_ = nullptr;
    std::vector<CategoryTab*> tabs_;
    CategoryContent* content_ = nullptr;
    TintedGround* footer_ = nullptr;
    ScopePicker* scopePicker_ = nullptr;
    BorderedButton* footerCreate_ = nullptr;
    AccessibilityPermissionPanel* accessibilityPanel_ = nullptr;
    ScreenRecordingPrompt* prompt_ = nullptr;
    PromptLayer* promptLayer_ = nullptr;
    PromptPresenceEffect* promptEffect_ = nullptr;
    std::unique_ptr<PromptTransition> promptTransition_;
    bool promptShown_ = false;
    QWidget* outline_ = nullptr;
    std::vector<ObservationToken> observations_;
};

} // namespace sorvan
