#pragma once

#include "model/FinderWindowPreviewIdentity.h"
#include "platform/AppleEventDescriptor.h"
#include "platform/AppleEventSending.h"
#include "system/finder/FinderWindowControlOperation.h"

#include <QString>

#include <optional>

namespace sorvan {

// Sends an event that acts on a file-manager window (bring it to the front, close it) once,
// waiting for the reply. An event that could not be made fails with
// appleEventDescriptorCreationFailed; a send that fails with appleEvent, logged at error level
// (category "FinderControl") as "Finder <verb> Apple Event failed ..." with the message private.
// The reply is no proof: the caller reads the effect back.
void sendFinderWindowCommand(platform::AppleEventSending& sender, const std::optional<platform::AppleEventDescriptor>& event,
                             const QString& verb, const FinderWindowPreviewIdentity& identity,
                             FinderWindowControlOperation operation);

} // namespace sorvan
