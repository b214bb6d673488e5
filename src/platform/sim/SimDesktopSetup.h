#pragma once

#include "foundation/Geometry.h"
#include "platform/DisplaySettings.h"
#include "platform/SystemWorkspace.h"
#include "platform/sim/SimDesktopBehaviours.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace sorvan::sim {

// Space types of the window server.
namespace SimSpaceType {
inline constexpr std::int32_t user = 0;
inline constexpr std::int32_t fullscreen = 4;
} // namespace SimSpaceType

struct SimSpace {
    std::uint64_t id = 0;
    QString uuid;
    std::int32_t type = SimSpaceType::user;

    friend bool operator==(const SimSpace&, const SimSpace&) = default;
};

// One display with its screen and its Spaces (in the window server's order). Frames are in the
// global top-left space; the first display of a desktop is the primary one.
struct SimDisplay {
    std::uint32_t id = 0;
    std::optional<QString> uuid;
    QString name;
    WorkspaceRect frame;
    WorkspaceRect visibleFrame;
    std::uint32_t vendorNumber = 0;
    std::uint32_t modelNumber = 0;
    std::uint32_t serialNumber = 0;
    double backingScaleFactor = 2.0;
    // False: the display's screen lists no screen number in its device description.
    bool reportsScreenNumber = true;
    std::vector<SimSpace> spaces;
    std::uint64_t currentSpace = 0;

    friend bool operator==(const SimDisplay&, const SimDisplay&) = default;
};

// A running application. An empty bundle identifier or name and an invalid launch date are
// ones the system does not report.
struct SimProcess {
    std::int32_t pid = 0;
    QString bundleIdentifier;
    QString name;
    QDateTime launchDate;
    platform::ApplicationActivationPolicy activationPolicy = platform::ApplicationActivationPolicy::regular;
    bool hidden = false;
    bool terminated = false;  // quit, but its record is still handed out
    // Where its bundle lies when not where its installed application does (a copy run from
    // another folder); empty: the installed application's path, if any.
    QString bundlePath{};

    friend bool operator==(const SimProcess&, const SimProcess&) = default;
};

struct SimWindow {
    std::uint32_t number = 0;
    std::int32_t ownerPID = 0;
    std::int32_t layer = 0;
    WorkspaceRect bounds;  // global top-left space
    bool onScreen = true;  // as its application orders it; the window list also asks for a Space on show
    bool orderedIn = true;
    std::set<std::uint64_t> spaces;
    QString title;
    // The identifier that the owner's remote accessibility tokens name this window by.
    std::uint64_t accessibilityElementID = 0;
    // What the window's accessibility element reports (role and subrole as texts; no
    // subrole is none reported), and what its application lets change.
    QString role = QStringLiteral("AXWindow");
    std::optional<QString> subrole = QStringLiteral("AXStandardWindow");
    bool minimized = false;
    bool fullScreen = false;
    bool movable = true;
    bool resizable = true;
    bool hasCloseButton = true;
    std::optional<WorkspaceSize> minimumSize;  // size writes are clamped to these
    std::optional<WorkspaceSize> maximumSize;
    std::optional<QString> document;
    std::optional<QString> identifier;

    friend bool operator==(const SimWindow&, const SimWindow&) = default;
};

// The error the system reports when an application cannot be opened.
struct SimOpenFailure {
    QString domain;
    long long code = 0;
    QString description;

    friend bool operator==(const SimOpenFailure&, const SimOpenFailure&) = default;
};

// An application installed on the desktop: where its bundle lies, the name the file manager
// shows for it, and what it does when it is opened.
struct SimInstalledApplication {
    QString bundleIdentifier;
    QString path;         // the bundle, for example "/Applications/Notes.app"
    QString displayName;  // what the file manager shows for the bundle, ".app" and all
    QString processName;  // the name its running process reports
    // The windows it shows when it is opened while it has none, each `windowDelay` after the
    // open request. Their owner is the process; a window without Spaces goes on the current
    // Space of the display holding most of it.
    std::vector<SimWindow> windowsOnOpen;
    std::chrono::nanoseconds windowDelay{0};
    // Set: every open request fails with this error and launches nothing.
    std::optional<SimOpenFailure> openFailure;
    // The system takes open requests and never answers them; nothing launches.
    bool openNeverAnswers = false;
    // Its information dictionary marks it background-only ("LSBackgroundOnly").
    bool backgroundOnly = false;
    // A plain file at the path, named like a bundle perhaps: listed in its folder, opens no bundle.
    bool plainFile = false;

    friend bool operator==(const SimInstalledApplication&, const SimInstalledApplication&) = default;
};

// A whole desktop: what a fixture describes and what the model holds. Windows are listed
// front to back.
struct SimDesktopSetup {
    QString osVersion = QStringLiteral("Version 14.5 (Build 23F79)");
    bool separateSpaces = true;
    // The system's "when switching to an application, switch to a Space with open windows for
    // the application": activating an application none of whose windows is on show brings its
    // frontmost window's Space on show, so that window takes the focus.
    bool switchesToApplicationSpace = true;
    std::vector<SimDisplay> displays;
    std::vector<SimProcess> processes;
    std::vector<SimWindow> windows;
    std::int32_t frontmostPID = 0;  // 0: no application is frontmost
    bool accessibilityTrusted = true;
    platform::DisplayPreferences displayPreferences;
    std::vector<SimInstalledApplication> installedApplications;
    // How the applications and windows behave from the start. The model moves them into its
    // scripts when it is made, so a snapshot of a running desktop holds none.
    SimDesktopBehaviours behaviours;

    friend bool operator==(const SimDesktopSetup&, const SimDesktopSetup&) = default;
};

} // namespace sorvan::sim
