#pragma once

#include "app/program/ProgramRuntime.h"
#include "app/program/ProgramSetup.h"

#include <QPalette>
#include <QStringList>

#include <memory>
#include <optional>

namespace sorvan::platform {
class SettingsUserDefaults;
} // namespace sorvan::platform

namespace sorvan::sim {
class SimDesktop;
class SimDesktopChangeCount;
class SimDesktopTimer;
class SimDesktopViewer;
class SimDesktopWindow;
class SimPrivacySettings;
class SimSpaceBridge;
} // namespace sorvan::sim

namespace sorvan {

class AppDelegate;
class HomeLock;

// Sorvan on the simulated desktop: what `main` runs, and what tests start. start() prepares
// the simulated user's home from the setup, builds the desktop with Sorvan's own process on
// it, the desktop viewer (which is also the menu bar holding Sorvan's status item) and the
// application, shows the viewer in its window and finishes launching. Main actor only; the viewer and the
// application live until the program is destroyed.
class SorvanProgram {
public:
    SorvanProgram(ProgramSetup setup, ProgramRuntime runtime, QStringList arguments);
    ~SorvanProgram();
    SorvanProgram(const SorvanProgram&) = delete;
    SorvanProgram& operator=(const SorvanProgram&) = delete;

    // Throws std::runtime_error when the home or the seeded catalog cannot be written, and a
    // ProgramHome::Refusal when the home cannot be taken (it is a file, another running copy
    // holds it, or its lock file cannot be made), with the language Sorvan would speak in effect for its words;
    // nothing is shown then.
    void start();

    // A signal asking the program to end (SIGTERM, SIGINT, SIGHUP): it ends as its Quit does,
    // a live Scene's windows going back first, and the log says why. Unlike Quit it ends even
    // when the Scene could not let every window go, and asks nothing about an editor's unsaved
    // edit (thrown away, the log naming the Scene): a signal is no request to be declined.
    void quitOnSignal(int signal);

    // Writes the preferences not yet on disk, within the flush's bound, for a process that
    // ends without its teardown (actors that did not end in time): the rest of the program
    // stays as it is, as those actors may still reach it.
    void flushPreferencesAtExit();

    const ProgramSetup& setup() const { return setup_; }
    // Null before start().
    const std::shared_ptr<sim::SimDesktop>& desktop() const { return desktop_; }
    const std::shared_ptr<sim::SimDesktopViewer>& viewer() const { return viewer_; }
    // The simulated system's accessibility settings, shown when Sorvan opens them.
    sim::SimPrivacySettings* privacySettings() const { return privacySettings_.get(); }
    const std::shared_ptr<AppDelegate>& delegate() const { return delegate_; }

private:
    // The language the program speaks before its language controller exists: the user's
    // stored choice, else the simulated system's languages.
    void putLanguageInEffectBeforeLaunch() const;

    // Held from start() to the end: the one writer of the home.
    std::shared_ptr<HomeLock> homeLock_;
    ProgramSetup setup_;
    ProgramRuntime runtime_;
    QStringList arguments_;
    std::shared_ptr<sim::SimDesktop> desktop_;
    // Lands the desktop's late changes at their moment.
    std::shared_ptr<sim::SimDesktopTimer> desktopTimer_;
    // Tells the live sessions' ticks whether anything changed since they last looked.
    std::shared_ptr<sim::SimDesktopChangeCount> desktopChanges_;
    std::shared_ptr<sim::SimDesktopViewer> viewer_;
    // The viewer's window on the screen.
    std::unique_ptr<sim::SimDesktopWindow> window_;
    // A window over the viewer's: it goes before it.
    std::unique_ptr<sim::SimPrivacySettings> privacySettings_;
    // The simulated system's move bridge: its runtime entries hold it weakly, so the program
    // keeps it for as long as the desktop runs.
    std::shared_ptr<sim::SimSpaceBridge> spaceBridge_;
    std::shared_ptr<AppDelegate> delegate_;
    // The preferences, written off the main thread: what is pending is written before the
    // program lets its home go, within a bound (a disk that hangs must not keep it running).
    std::shared_ptr<platform::SettingsUserDefaults> defaults_;
    // The application's palette before the setup's appearance replaced it.
    std::optional<QPalette> replacedPalette_;
    bool quittingOnSignal_ = false;
};

} // namespace sorvan
