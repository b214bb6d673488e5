#pragma once

#include "platform/FourCharCode.h"

#include <cstdint>

namespace sorvan::platform {

// Descriptor types of the event interface.
namespace AppleEventType {
inline constexpr FourCharCode null = "null";
inline constexpr FourCharCode boolean = "bool";
inline constexpr FourCharCode trueValue = "true";
inline constexpr FourCharCode falseValue = "fals";
inline constexpr FourCharCode int32 = "long";
inline constexpr FourCharCode typeCode = "type";
inline constexpr FourCharCode enumerated = "enum";
inline constexpr FourCharCode unicodeText = "utxt";
inline constexpr FourCharCode record = "reco";
inline constexpr FourCharCode objectSpecifier = "obj ";
inline constexpr FourCharCode appleEvent = "aevt";
inline constexpr FourCharCode processIdentifier = "kpid";
inline constexpr FourCharCode bundleIdentifier = "bund";
inline constexpr FourCharCode quickDrawRect = "qdrt";
inline constexpr FourCharCode property = "prop";
} // namespace AppleEventType

// Parameters of an event.
namespace AppleEventKeyword {
inline constexpr FourCharCode directObject = "----";
inline constexpr FourCharCode data = "data";
} // namespace AppleEventKeyword

// The four entries of an object specifier record, and the forms it names its object by.
namespace ObjectSpecifierKey {
inline constexpr FourCharCode desiredClass = "want";
inline constexpr FourCharCode keyForm = "form";
inline constexpr FourCharCode keyData = "seld";
inline constexpr FourCharCode container = "from";
} // namespace ObjectSpecifierKey
namespace ObjectSpecifierForm {
inline constexpr FourCharCode uniqueID = "ID  ";
inline constexpr FourCharCode propertyID = "prop";
inline constexpr FourCharCode name = "name";
} // namespace ObjectSpecifierForm

// Event classes and ids of the standard suites.
namespace AppleEventClass {
inline constexpr FourCharCode core = "core";
inline constexpr FourCharCode miscellaneous = "misc";
inline constexpr FourCharCode reply = "aevt";
} // namespace AppleEventClass
namespace AppleEventID {
inline constexpr FourCharCode getData = "getd";
inline constexpr FourCharCode setData = "setd";
inline constexpr FourCharCode close = "clos";
inline constexpr FourCharCode activate = "actv";
inline constexpr FourCharCode answer = "ansr";
} // namespace AppleEventID

// Return and transaction ids that let the platform choose.
inline constexpr std::int16_t autoGenerateReturnID = -1;
inline constexpr std::int32_t anyTransactionID = 0;

} // namespace sorvan::platform
