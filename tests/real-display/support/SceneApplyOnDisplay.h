#pragma once

#include "SorvanOnDisplay.h"

#include <QString>
#include <QTemporaryDir>

namespace sorvan::test {

// The program with a Scene to apply from its card (`clickTheScenesCard`).
class SceneApplyOnDisplay : public SorvanOnDisplay {};

// The default setup with Notes, whose open requests the system never answers, in place of
// TextEdit in its Scene: an apply that waits until it is stopped or gives up. Its path, or
// empty when it could not be written.
QString setupWithSilentNotesInTheScene(const QTemporaryDir& folder);

} // namespace sorvan::test
