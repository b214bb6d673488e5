#pragma once

#include "foundation/Observable.h"

#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;

namespace sorvan::platform {
class NotificationCenter;
class UserDefaults;
} // namespace sorvan::platform

namespace sorvan::views {
class SymbolLabel;
}

namespace sorvan {

class AccessibilityPermissionAuthorizing;
class LanguageController;
class SettingsWindowPresenter;
class SorvanTextActionButton;

// What the settings content reads and changes.
struct SettingsViewServices {
    // "appLanguage", which the picker shows.
    std::shared_ptr<platform::UserDefaults> userDefaults;
    // Stores the chosen language and puts it in effect.
    std::shared_ptr<LanguageController> languageController;
    std::shared_ptr<AccessibilityPermissionAuthorizing> accessibility;
    // The application's activation and the user defaults' changes.
    std::shared_ptr<platform::NotificationCenter> defaultNotifications;
    std::weak_ptr<SettingsWindowPresenter> presenter;
    // The application's short version as its bundle states it; none: no such entry.
    std::optional<QVariant> shortVersion;
};

// The settings content: the brand with the version, the language picker with its hint (and
// why the choice was not kept, when the preferences could not be written), and the
// accessibility permission with a button that asks for it. Its texts follow the language
// in effect at once; the permission is checked again when it appears, whenever the
// application becomes active, whenever the system's list of allowed applications changes
// (so that it follows the person's switch while both are shown) and after each press of the
// button. Main thread only.
class SettingsView : public QWidget {
public:
    static constexpr int contentWidth = 460;

    explicit SettingsView(SettingsViewServices services, QWidget* parent = nullptr);
    ~SettingsView() override;

    // The version line's argument: a text version, or "未知".
    static QString versionString(const std::optional<QVariant>& shortVersion);

    bool isAccessibilityAuthorized() const { return isAccessibilityAuthorized_; }
    QComboBox& languagePicker() const { return *languagePicker_; }
    // Says, while it is so, that the language chosen could not be stored for the next start.
    QLabel& languageNotKeptLabel() const { return *languageNotKept_; }
    SorvanTextActionButton& grantButton() const { return *grantButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void applyAppearance();
    void fitHeight();
    void updateSelectedLanguage();
    void updateLanguageNotKept();
    void setAccessibilityAuthorized(bool authorized);
    void recheckAccessibility();

    SettingsViewServices services_;
    bool isAccessibilityAuthorized_ = false;
    QLabel* versionLabel_ = nullptr;
    QLabel* languageTitle_ = nullptr;
    QComboBox* languagePicker_ = nullptr;
    QLabel* languageHint_ = nullptr;
    QLabel* languageNotKept_ = nullptr;
    QLabel* accessibilityTitle_ = nullptr;
    views::SymbolLabel* grantedLabel_ = nullptr;
    SorvanTextActionButton* grantButton_ = nullptr;
    QLabel* accessibilityExplanation_ = nullptr;
    ObservationToken languageObservation_;
    ObservationToken activationObservation_;
    ObservationToken trustObservation_;
    ObservationToken defaultsObservation_;
    ObservationToken saveStatusObservation_;
};

} // namespace sorvan
