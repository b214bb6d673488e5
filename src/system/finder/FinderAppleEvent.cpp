/*
 * Builds the Apple events for the file manager's windows, sends them and reads Boolean answers.
 * The builders differ in event class, event id, address and specifier, and all of them go through
 * one helper that sets the return id, the transaction and the direct object. Building sends
 * nothing: a caller first checks that it got an event and then hands it to sendFinderEvent, which
 * blocks until the reply or an error is there.
 */
#include "system/finder/FinderAppleEvent.h"

#include "platform/AppleEventCodes.h"
#include "platform/FinderScripting.h"
#include "system/finder/FinderWindowObjectSpecifier.h"

namespace sorvan {

namespace {

using platform::AppleEventDescriptor;
using platform::FourCharCode;

// The direct object is taken as an optional so that a builder can pass on a specifier maker's
// result untested; without a specifier there is no event.
std::optional<AppleEventDescriptor> event(FourCharCode eventClass, FourCharCode eventID, const AppleEventDescriptor& target,
                                          const std::optional<AppleEventDescriptor>& directObject)
{
    if (!directObject)
        return std::nullopt;
    AppleEventDescriptor event = AppleEventDescriptor::appleEvent(eventClass, eventID, target,
                                                                  platform::autoGenerateReturnID,
                                                                  platform::anyTransactionID);
    event.setDescriptor(platform::AppleEventKeyword::directObject, *directObject);
    return event;
}

} // namespace

std::optional<AppleEventDescriptor> finderWindowActivateEvent(std::int32_t finderPID, std::int64_t windowID)
{
    // The process identifier addresses the very process the caller names, not just any running
    // copy of the application.
    return event(platform::AppleEventClass::miscellaneous, platform::AppleEventID::activate,
                 AppleEventDescriptor::processIdentifier(finderPID), finderWindowObjectSpecifier(windowID));
}

std::optional<AppleEventDescriptor> finderWindowCloseEvent(std::int32_t finderPID, std::int64_t windowID)
{
    return event(platform::AppleEventClass::core, platform::AppleEventID::close,
                 AppleEventDescriptor::processIdentifier(finderPID), finderWindowObjectSpecifier(windowID));
}

std::optional<AppleEventDescriptor> finderGetPropertyEvent(std::int32_t finderPID, std::int64_t windowID,
                                                           FinderWindowProperty property)
{
    return event(platform::AppleEventClass::core, platform::AppleEventID::getData,
                 AppleEventDescriptor::processIdentifier(finderPID),
                 finderPropertySpecifier(windowID, propertyCode(property)));
}

std::optional<AppleEventDescriptor> finderSetPropertyEvent(std::int32_t finderPID, std::int64_t windowID,
                                                           FinderWindowProperty property,
                                                           const AppleEventDescriptor& value)
{
    std::optional<AppleEventDescriptor> setData =
        event(platform::AppleEventClass::core, platform::AppleEventID::setData,
              AppleEventDescriptor::processIdentifier(finderPID), finderPropertySpecifier(windowID, propertyCode(property)));
    // A set-data event needs two parameters: the direct object says which property to change and
    // "data" carries the new value. The second is added only when the event was made.
    if (setData)
        setData->setDescriptor(platform::AppleEventKeyword::data, value);
    return setData;
}

std::optional<AppleEventDescriptor> finderWindowTargetEvent(std::int64_t windowID)
{
    // This builder gets no process identifier, so the system finds the receiver by bundle
    // identifier. The property code comes straight from the platform's constants, without a
    // FinderWindowProperty.
    return event(platform::AppleEventClass::core, platform::AppleEventID::getData,
                 AppleEventDescriptor::bundleIdentifier(platform::FinderScripting::bundleIdentifier),
                 finderPropertySpecifier(windowID, platform::FinderScripting::Property::target));
}

FinderEventOutcome sendFinderEvent(platform::AppleEventSending& sender, const AppleEventDescriptor& event)
{
    platform::AppleEventSending::Result result =
        sender.send(event, platform::AppleEventSendOption::waitForReply, finderReplyTimeout);
    // The error is looked for first, since std::get on a result that holds an error would throw
    // std::bad_variant_access.
    if (const auto* error = std::get_if<platform::ErrorObject>(&result))
        return NSErrorSnapshot(*error);
    return std::get<AppleEventDescriptor>(std::move(result));
}

std::optional<bool> finderBooleanValue(const AppleEventDescriptor& descriptor)
{
    // Nothing means "not a Boolean" and must not be read as false; the property access turns it
    // into an InvalidPropertyValue failure.
    const FourCharCode type = descriptor.type();
    if (type != platform::AppleEventType::boolean && type != platform::AppleEventType::trueValue
        && type != platform::AppleEventType::falseValue) {
        return std::nullopt;
    }
    return descriptor.booleanValue();
}

} // namespace sorvan
