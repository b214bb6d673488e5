#pragma once

#include "platform/sim/SimDesktopSetup.h"

#include <QByteArray>
#include <QString>

namespace sorvan::sim {

// The JSON form of a starting desktop. Every field of SimDesktopSetup is written out; optional
// ones are "uuid" of a display (absent: the system has none), "reportsScreenNumber"
// (default true), "layer" (0), "onScreen" and "orderedIn" (true), "title" ("") and
// "accessibilityElementID" (counted per process from 1); of a process "activationPolicy"
// ("regular") and "hidden" (false); of a window "role" ("AXWindow"), "subrole"
// ("AXStandardWindow"; null for none), "minimized" and "fullScreen" (false), "movable",
// "resizable" and "hasCloseButton" (true), "minimumSize" and "maximumSize" ({"width",
// "height"}; none), "document" and "identifier" (none); of the desktop "frontmostPID" (0:
// none) and "accessibilityTrusted" (true). Besides its JSON shape, a fixture
// must be consistent: unique numbers, a current Space among its display's Spaces, window
// owners that are listed processes and window Spaces that exist. Failures throw
// json::DecodeError naming the path of the bad value.
namespace SimDesktopFixture {

SimDesktopSetup parse(const QByteArray& json);
// Reads and parses a fixture file; an unreadable file fails like an invalid one.
SimDesktopSetup load(const QString& path);
// The desktop the program starts from: "sim/default-desktop.json" of the resource folder.
QString defaultFixturePath(const QString& resourceDirectory);

} // namespace SimDesktopFixture

} // namespace sorvan::sim
