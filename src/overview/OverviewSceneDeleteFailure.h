#pragma once

#include "foundation/Message.h"

#include <QString>

#include <exception>

namespace sorvan {

// What the drawer says when deleting the Scene named `sceneName` failed: for a catalog that
// could not be written, the words the editor uses for it and what to do about the delete;
// otherwise the error's own description. The details (domains, codes, paths) go to the log,
// which this writes. Main actor.
L10n::Message sceneDeleteFailureMessage(const QString& sceneName, const std::exception_ptr& failure);

} // namespace sorvan
