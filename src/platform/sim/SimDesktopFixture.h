#pragma once

#include "platform/sim/SimDesktopSetup.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sorvan::sim {

// The JSON form of a starting desktop. Every field of SimDesktopSetup is written out; optional
// ones are "uuid" of a display (absent: the system has none), "reportsScreenNumber"
// (default true), "layer" (0), "onScreen" and "orderedIn" (true), "title" ("") and
// "accessibilityElementID" (counted per process from 1); of a process "activationPolicy"
// ("regular"), "hidden" (false) and "bundlePath" (where its bundle lies when not at its
// installed application's path); of a window "role" ("AXWindow"), "subrole"
// ("AXStandardWindow"; null for none), "minimized" and "fullScreen" (false), "movable",
// "resizable" and "hasCloseButton" (true), "minimumSize" and "maximumSize" ({"width",
// "height"}: sizes are clamped to them; none), "document" and "identifier" (none); of the
// desktop "frontmostPID" (0: none), "accessibilityTrusted" (true),
// "switchesToApplicationSpace" (true: activating an application none of whose windows is on
// show brings the Space of its frontmost window on show) and "installedApplications"
// (none): each {"bundleIdentifier", "path", "displayName", "processName"} with optional
// "windowsOnOpen" ([{"bounds", "title"}]), "windowDelaySeconds" (0), "openFailure"
// ({"domain", "code", "description"}), "openNeverAnswers" (false), "backgroundOnly" (false)
// and "plainFile" (false: a bundle; true: a plain file at the path, which opens no bundle).
//
// "fileManagerWindows" (none) lists the file manager's browser windows, owned by the first
// listed process of the file manager ("com.apple.finder"), behind the listed windows: each
// {"folder" (the file URL of the folder it shows), "bounds", "space"} with optional "title"
// (the folder's name), "collapsed" (false) and "number" (the next free one).
//
// Frames ("frame", "visibleFrame", "bounds") lie within ±100000 points with sizes above 0 and
// at most 100000; "minimumSize" and "maximumSize" lie between 0 and 100000. A window may lie
// off every display.
//
// A process or a window may carry a "behaviour" object; every key is optional and an unknown
// key is refused. A timing is "immediate", "never", {"afterReads": n} or {"afterSeconds": s}.
// A window's: "position" and "size" (timings of accepted moves and resizes),
// "positionOffset", "originShiftOnResize" and "originDriftPerRead" ({"x", "y"}),
// "sizeDriftPerRead" ({"width", "height"}), "minimize" (a timing), "raiseMovesFocus" (true),
// "close" ("immediate", "saveSheet", "disabled", {"afterProbes": n} or {"busy": n}) and
// "windowServerLagSeconds" (0). A process's: "hide" and "activation" (timings) and
// "refusesActivation" (false). Both: "hangs" (false) and the refusal codes "readErrors",
// "settableErrors", "writeErrors" and "actionErrors" ({"AXPosition": -25204}, by attribute
// or action name).
//
// Besides its JSON shape, a fixture must be consistent: unique numbers, a current Space among
// its display's Spaces, window owners that are listed processes, window Spaces that exist,
// one window per accessibility element identifier of a process, windows on a full-screen
// Space in full screen, and one installed application per bundle identifier. Failures throw
// json::DecodeError naming the path of the bad value.
namespace SimDesktopFixture {

// A top-level key that is neither the fixture's nor one of `moreKeys` (those of a file that
// holds a fixture and keys of its own) is refused.
SimDesktopSetup parse(const QByteArray& json, const QStringList& moreKeys = {});
// Reads and parses a fixture file; an unreadable file fails like an invalid one.
SimDesktopSetup load(const QString& path);
// The desktop the program starts from: "sim/default-desktop.json" of the resource folder.
QString defaultFixturePath(const QString& resourceDirectory);

} // namespace SimDesktopFixture

} // namespace sorvan::sim
