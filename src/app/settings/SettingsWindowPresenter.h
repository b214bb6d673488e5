#pragma once

#include "foundation/Geometry.h"
#include "foundation/Observable.h"
#include "foundation/Task.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace sorvan::platform {
class NotificationCenter;
class ScreenList;
class ScreenMapping;
}

namespace sorvan {

// What the presenter works with: the main executor (where a registration schedules the
// presentation), the default centre (language changes) and the application's activation.
struct SettingsWindowPresenterServices {
    Executor mainExecutor;
    std::shared_ptr<platform::NotificationCenter> defaultNotifications;
    // Whether the application is the active one; null: never.
    std::function<bool()> isApplicationActive;
    // Makes the application the active one, ignoring other applications; null: nothing.
    std::function<void()> activateApplication;
    // Where the window opens: on the main screen's visible frame, placed through the mapping;
    // where Qt puts it while either is null.
    std::shared_ptr<const platform::ScreenMapping> screenMapping;
    std::shared_ptr<const platform::ScreenList> screens;
    // Where the drawer stands while it is open, in screen coordinates; none while it is not.
    // Optional.
    std::function<std::optional<WorkspaceRect>()> drawerFrame;
};

// Brings the settings window forward when it is asked for. Asking may come before the
// window exists: the request then waits until the window's content reports the window it
// landed in, and the window comes forward on the next turn of the main loop. It keeps the
// window titled in the language in effect, and places it centred on the main screen when it
// opens, as the system opens a settings window, clear of the open drawer. One per process, made by the composition root.
// Main actor only; owned by shared_ptr.
class SettingsWindowPresenter final : public std::enable_shared_from_this<SettingsWindowPresenter> {
public:
    // How far from the open drawer the window opens when it opens beside it.
    static constexpr double drawerGap = 32;

    static std::shared_ptr<SettingsWindowPresenter> create(SettingsWindowPresenterServices services);
    SettingsWindowPresenter(const SettingsWindowPresenter&) = delete;
    SettingsWindowPresenter& operator=(const SettingsWindowPresenter&) = delete;

    // The localised window title.
    static QString windowTitle();

    // Marks a request pending, activates the application, asks the platform to open the
    // settings (openSettings), then presents.
    void open(const std::function<void()>& openSettings);
    // Brings the registered window forward when a request is pending; otherwise nothing.
    void present();
    // The window the settings content landed in; replaces an earlier one.
    void registerWindow(QWidget* window);
    void languageDidChange();
    // Puts a window that is about to open on the main screen's visible frame: centred, or
    // centred in the room beside the open drawer where there is room, else in front of it.
    void placeWindow(QWidget& window) const;

    QWidget* window() const { return window_; }
    bool hasPendingRequest() const { return hasPendingRequest_; }

private:
    explicit SettingsWindowPresenter(SettingsWindowPresenterServices services);
    bool isApplicationActive() const;
    void activateApplication() const;

    SettingsWindowPresenterServices services_;
    QPointer<QWidget> window_;
    bool hasPendingRequest_ = false;
    ObservationToken languageObservation_;
};

} // namespace sorvan
