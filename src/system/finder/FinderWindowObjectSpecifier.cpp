/*
 * Builds the Apple event object specifiers that address a window or one of its properties. The
 * property specifier nests the window specifier as its container, so a window that cannot be named
 * yields no property specifier either. Both records take effect as specifiers only through the
 * final coercion.
 */
#include "system/finder/FinderWindowObjectSpecifier.h"

#include "platform/AppleEventCodes.h"
#include "platform/FinderScripting.h"

#include <utility>

namespace sorvan {

using platform::AppleEventDescriptor;
namespace Key = platform::ObjectSpecifierKey;
namespace Form = platform::ObjectSpecifierForm;

std::optional<AppleEventDescriptor> finderWindowObjectSpecifier(std::int64_t windowID)
{
    // The range test must precede the cast: 4294967301 is 2^32 + 5 and would be cut to 5.
    if (!std::in_range<std::int32_t>(windowID))
        return std::nullopt;
    AppleEventDescriptor record = AppleEventDescriptor::record();
    record.setDescriptor(Key::desiredClass, AppleEventDescriptor::typeCode(platform::FinderScripting::Class::browserWindow));
    record.setDescriptor(Key::keyForm, AppleEventDescriptor::enumCode(Form::uniqueID));
    record.setDescriptor(Key::keyData, AppleEventDescriptor::int32(static_cast<std::int32_t>(windowID)));
    // A null container ends the chain: the window is looked up in the application that receives
    // the event.
    record.setDescriptor(Key::container, AppleEventDescriptor::null());
    return record.coerced(platform::AppleEventType::objectSpecifier);
}

std::optional<AppleEventDescriptor> finderPropertySpecifier(std::int64_t windowID, platform::FourCharCode property)
{
    // The range check is inherited from this call, so it is not repeated here.
    const std::optional<AppleEventDescriptor> window = finderWindowObjectSpecifier(windowID);
    if (!window)
        return std::nullopt;
    AppleEventDescriptor record = AppleEventDescriptor::record();
    record.setDescriptor(Key::desiredClass, AppleEventDescriptor::typeCode(platform::AppleEventType::property));
    record.setDescriptor(Key::container, *window);
    record.setDescriptor(Key::keyForm, AppleEventDescriptor::enumCode(Form::propertyID));
    record.setDescriptor(Key::keyData, AppleEventDescriptor::typeCode(property));
    return record.coerced(platform::AppleEventType::objectSpecifier);
}

} // namespace sorvan
