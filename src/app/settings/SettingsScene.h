#pragma once

#include "foundation/Task.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace sorvan {

// The application's settings scene: the one window whose content is the settings view. As
// on the platform, asking it to open makes the window on a later turn of the main loop if
// there is none (then the content reports it to the presenter) and shows it; a closed window
// is only hidden and is shown again. Escape and Ctrl+W close it. Main thread only.
class SettingsScene {
public:
    // makeContent: a new settings view, built each time the window is made; placeWindow puts
    // the window where it opens, each time it opens (null: where Qt puts it).
    SettingsScene(Executor mainExecutor, std::function<std::unique_ptr<QWidget>()> makeContent,
                  std::function<void(QWidget&)> placeWindow = nullptr);
    ~SettingsScene();
    SettingsScene(const SettingsScene&) = delete;
    SettingsScene& operator=(const SettingsScene&) = delete;

    // The settings action of the drawer's views.
    void openSettings();

    QWidget* window() const { return window_; }

private:
    void showWindow();

    Executor mainExecutor_;
    std::function<std::unique_ptr<QWidget>()> makeContent_;
    std::function<void(QWidget&)> placeWindow_;
    std::unique_ptr<QWidget> ownedWindow_;
    QPointer<QWidget> window_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace sorvan
