#pragma once

#include "app/program/ProgramRuntime.h"
#include "app/program/ProgramSetup.h"

#include <QPalette>
#include <QStringList>

#include <memory>
#include <optional>

class QLockFile;

namespace sorvan::sim {
class SimDesktop;
class SimDesktopTimer;
class SimDesktopViewer;
class SimDesktopWindow;
class SimSpaceBridge;
} // namespace sorvan::sim

namespace sorvan {

class AppDelegate;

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

    // Throws std::runtime_error when the home or the seeded catalog cannot be written, and
    // ProgramHome::InUse when another running copy holds the home; nothing is shown then.
    void start();

    const ProgramSetup& setup() const { return setup_; }
    // Null before start().
    const std::shared_ptr<sim::SimDesktop>& desktop() const { return desktop_; }
    const std::shared_ptr<sim::SimDesktopViewer>& viewer() const { return viewer_; }
    const std::shared_ptr<AppDelegate>& delegate() const { return delegate_; }

private:
    // Held from start() to the end: the one writer of the home.
    std::unique_ptr<QLockFile> homeLock_;
    ProgramSetup setup_;
    ProgramRuntime runtime_;
    QStringList arguments_;
    std::shared_ptr<sim::SimDesktop> desktop_;
    // Lands the desktop's late changes at their moment.
    std::shared_ptr<sim::SimDesktopTimer> desktopTimer_;
    std::shared_ptr<sim::SimDesktopViewer> viewer_;
    // The viewer's window on the screen.
    std::unique_ptr<sim::SimDesktopWindow> window_;
    // The simulated system's move bridge: its runtime entries hold it weakly, so the program
    // keeps it for as long as the desktop runs.
    std::shared_ptr<sim::SimSpaceBridge> spaceBridge_;
    std::shared_ptr<AppDelegate> delegate_;
    // The application's palette before the setup's appearance replaced it.
    std::optional<QPalette> replacedPalette_;
};

} // namespace sorvan
