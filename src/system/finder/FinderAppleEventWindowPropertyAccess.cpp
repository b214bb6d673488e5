/*
 * Reads and writes the properties of a file-manager window by Apple event, and validates the
 * window for callers. Each public method only copies its arguments into a closure and runs the
 * matching OnActor method on the strand. Booleans and bounds are typed layers over
 * getPropertyOnActor and setPropertyOnActor, which check the process and then send through
 * sendPropertyEvent. Failures leave as FinderWindowControlFailure with the operation the caller
 * passed in, so the same read can serve an open, a close or a restore.
 */
#include "system/finder/FinderAppleEventWindowPropertyAccess.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "platform/AppleEventCodes.h"
#include "system/finder/FinderAppleEvent.h"
#include "system/finder/FinderRunningProcessIDs.h"
#include "system/finder/FinderWindowControlFailure.h"
#include "system/finder/FinderWindowValidation.h"

#include <utility>

namespace sorvan {

namespace {

using platform::AppleEventDescriptor;
using Cause = FinderWindowControlFailureCause;

// Sends one property event and returns the reply; a send that fails is logged.
AppleEventDescriptor sendPropertyEvent(platform::AppleEventSending& sender, const std::optional<AppleEventDescriptor>& event,
                                       const QString& actionKey, FinderWindowProperty property,
                                       const FinderWindowPreviewIdentity& identity, FinderWindowControlOperation operation)
{
    // No event means that the specifier could not be made; the call ends before anything is sent,
    // and this failure is not logged here.
    if (!event)
        throw FinderWindowControlFailure(identity.sourceWindowID, operation, Cause::AppleEventDescriptorCreationFailed{});
    // Looked up before the send, in the language in effect then.
    const QString action = L10n::text(L10n::Message(actionKey));
    FinderEventOutcome outcome = sendFinderEvent(sender, *event);
    // The failure is built once, then logged and thrown, so the log line and the caller's message
    // have the same text. The error is moved into it, so outcome must not be read afterwards.
    if (auto* error = std::get_if<NSErrorSnapshot>(&outcome)) {
        const FinderWindowControlFailure failure(identity.sourceWindowID, operation,
                                                 Cause::PropertyAppleEvent{propertyName(property), action, std::move(*error)});
        logError(lcFinderControl(), "Finder window property failed: %1", failure.localizedMessage());
        throw failure;
    }
    // The reply is handed back unexamined: a write has no use for its content, and a read looks
    // for its value in getPropertyOnActor.
    return std::get<AppleEventDescriptor>(std::move(outcome));
}

} // namespace

FinderAppleEventWindowPropertyAccess::FinderAppleEventWindowPropertyAccess(const Executor& base,
                                                                           FinderControlEnvironment environment)
    : Actor(base)
    , environment_(std::move(environment))
{
}

Task<std::vector<std::int64_t>> FinderAppleEventWindowPropertyAccess::validateWindow(FinderWindowPreviewIdentity identity,
                                                                                     FinderWindowControlOperation operation)
{
    // The arguments are captured by value, because the closure may run after the caller's own
    // copies are gone. The same holds for the methods below.
    return onActor([self = shared_from_this(), identity, operation] { return self->validateWindowOnActor(identity, operation); });
}

Task<bool> FinderAppleEventWindowPropertyAccess::readBoolean(FinderWindowProperty property,
                                                            FinderWindowPreviewIdentity identity,
                                                            FinderWindowControlOperation operation)
{
    return onActor([self = shared_from_this(), property, identity, operation] {
        return self->readBooleanOnActor(property, identity, operation);
    });
}

Task<FinderWindowBounds> FinderAppleEventWindowPropertyAccess::readBounds(FinderWindowPreviewIdentity identity,
                                                                          FinderWindowControlOperation operation)
{
    return onActor([self = shared_from_this(), identity, operation] { return self->readBoundsOnActor(identity, operation); });
}

Task<void> FinderAppleEventWindowPropertyAccess::writeBounds(FinderWindowBounds bounds, FinderWindowPreviewIdentity identity,
                                                             FinderWindowControlOperation operation)
{
    return onActor([self = shared_from_this(), bounds, identity, operation] {
        self->writeBoundsOnActor(bounds, identity, operation);
    });
}

Task<void> FinderAppleEventWindowPropertyAccess::setProperty(AppleEventDescriptor value, FinderWindowProperty property,
                                                             FinderWindowPreviewIdentity identity,
                                                             FinderWindowControlOperation operation)
{
    // The descriptor is moved into the closure, which owns it while setPropertyOnActor uses it by
    // reference.
    return onActor([self = shared_from_this(), value = std::move(value), property, identity, operation] {
        self->setPropertyOnActor(value, property, identity, operation);
    });
}

Task<AppleEventDescriptor> FinderAppleEventWindowPropertyAccess::getProperty(FinderWindowProperty property,
                                                                            FinderWindowPreviewIdentity identity,
                                                                            FinderWindowControlOperation operation)
{
    return onActor([self = shared_from_this(), property, identity, operation] {
        return self->getPropertyOnActor(property, identity, operation);
    });
}

// The one OnActor method here that is a coroutine. It can suspend during the window read and let
// other calls run on the strand; the plain functions below run from process check to reply without
// giving it up.
Task<std::vector<std::int64_t>> FinderAppleEventWindowPropertyAccess::validateWindowOnActor(
    FinderWindowPreviewIdentity identity, FinderWindowControlOperation operation)
{
    // A fresh enumerator, held until its read is done.
    const std::shared_ptr<FinderWindowEnumerating> enumerator = environment_.enumerators();
    // The await has to happen here: returning the inner task unawaited would drop this enumerator
    // reference while the read still uses the object.
    co_return co_await validateFinderWindow(*environment_.workspace, *enumerator, identity, operation);
}

bool FinderAppleEventWindowPropertyAccess::readBooleanOnActor(FinderWindowProperty property,
                                                              const FinderWindowPreviewIdentity& identity,
                                                              FinderWindowControlOperation operation)
{
    // Calls the OnActor form directly, since the call is already on the strand and a plain
    // function cannot await the public one.
    const AppleEventDescriptor value = getPropertyOnActor(property, identity, operation);
    const std::optional<bool> flag = finderBooleanValue(value);
    // An answer of another type, such as the number 1, is an error and not true. The failure
    // quotes the value's description so that the odd answer can be seen.
    if (!flag) {
        throw FinderWindowControlFailure(identity.sourceWindowID, operation,
                                         Cause::InvalidPropertyValue{propertyName(property), value.description()});
    }
    return *flag;
}

FinderWindowBounds FinderAppleEventWindowPropertyAccess::readBoundsOnActor(const FinderWindowPreviewIdentity& identity,
                                                                          FinderWindowControlOperation operation)
{
    const AppleEventDescriptor value = getPropertyOnActor(FinderWindowProperty::bounds, identity, operation);
    // A value that does not convert to bounds fails the read; no partial or default rectangle is
    // handed out.
    const std::optional<FinderWindowBounds> bounds = FinderWindowBounds::fromDescriptor(value);
    if (!bounds)
        throw FinderWindowControlFailure(identity.sourceWindowID, operation, Cause::InvalidWindowBounds{value.description()});
    return *bounds;
}

void FinderAppleEventWindowPropertyAccess::writeBoundsOnActor(const FinderWindowBounds& bounds,
                                                              const FinderWindowPreviewIdentity& identity,
                                                              FinderWindowControlOperation operation)
{
    // The bounds are encoded first, so bounds that cannot become a descriptor fail before the
    // process is checked or an event is sent.
    const std::optional<AppleEventDescriptor> value = bounds.descriptor();
    if (!value)
        throw FinderWindowControlFailure(identity.sourceWindowID, operation, Cause::AppleEventDescriptorCreationFailed{});
    setPropertyOnActor(*value, FinderWindowProperty::bounds, identity, operation);
}

void FinderAppleEventWindowPropertyAccess::setPropertyOnActor(const AppleEventDescriptor& value,
                                                              FinderWindowProperty property,
                                                              const FinderWindowPreviewIdentity& identity,
                                                              FinderWindowControlOperation operation)
{
    // Checked for each event and not once per window, because the process can end between two
    // calls and the event is addressed by its identifier.
    checkFinderProcess(*environment_.workspace, identity, operation);
    // The reply is dropped. A normal return means that the event came back without an error, not
    // that the window took the value; a caller that needs to know reads the property back. The
    // literal is a key that L10n turns into the action's name in the failure, so editing it
    // changes what is looked up.
    sendPropertyEvent(*environment_.appleEvents,
                      finderSetPropertyEvent(identity.finderPID, identity.sourceWindowID, property, value),
                      QStringLiteral("写入"), property, identity, operation);
}

// Returns the value alone, taken out of the reply, so the typed readers above never see the reply
// around it.
AppleEventDescriptor FinderAppleEventWindowPropertyAccess::getPropertyOnActor(FinderWindowProperty property,
                                                                             const FinderWindowPreviewIdentity& identity,
                                                                             FinderWindowControlOperation operation)
{
    checkFinderProcess(*environment_.workspace, identity, operation);
    const AppleEventDescriptor reply =
        sendPropertyEvent(*environment_.appleEvents, finderGetPropertyEvent(identity.finderPID, identity.sourceWindowID, property),
                          QStringLiteral("读取"), property, identity, operation);
    // A get-data reply carries the value as its direct object, under the same keyword that held
    // the specifier in the request.
    std::optional<AppleEventDescriptor> directObject = reply.descriptorForKeyword(platform::AppleEventKeyword::directObject);
    // sendFinderEvent counts any reply as success, so one without a value gets this far and is
    // turned into a failure here, with the whole reply described.
    if (!directObject) {
        throw FinderWindowControlFailure(identity.sourceWindowID, operation,
                                         Cause::PropertyResponseMissing{propertyName(property), reply.description()});
    }
    // The explicit move avoids a copy: what is returned is the optional's content and not a local
    // variable, so the compiler would not move it by itself.
    return std::move(*directObject);
}

} // namespace sorvan
