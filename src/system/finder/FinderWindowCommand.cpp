/*
 * Sends one prepared event to a file-manager window and turns either way of failing, no event or a
 * failed send, into a FinderWindowControlFailure for the same window and operation.
 */
#include "system/finder/FinderWindowCommand.h"

#include "foundation/Log.h"
#include "system/finder/FinderAppleEvent.h"
#include "system/finder/FinderWindowControlFailure.h"

namespace sorvan {

void sendFinderWindowCommand(platform::AppleEventSending& sender, const std::optional<platform::AppleEventDescriptor>& event,
                             const QString& verb, const FinderWindowPreviewIdentity& identity,
                             FinderWindowControlOperation operation)
{
    if (!event) {
        throw FinderWindowControlFailure(identity.sourceWindowID, operation,
                                         FinderWindowControlFailureCause::AppleEventDescriptorCreationFailed{});
    }
    FinderEventOutcome outcome = sendFinderEvent(sender, *event);
    // An outcome that holds no error counts as sent; whatever else it holds is dropped.
    auto* error = std::get_if<NSErrorSnapshot>(&outcome);
    if (!error)
        return;
    // Built before logging so that the log line and the exception carry the same cause. The error
    // is moved out of the outcome, which must not be read for it afterwards.
    const FinderWindowControlFailure failure(identity.sourceWindowID, operation,
                                             FinderWindowControlFailureCause::AppleEvent{std::move(*error)});
    logError(lcFinderControl(), "Finder %1 Apple Event failed windowID=%2 finderPID=%3 detail=%4", verb,
             identity.sourceWindowID, identity.finderPID, logPrivate(failure.localizedMessage()));
    throw failure;
}

} // namespace sorvan
