/*
 * Names a value's type by testing for an object, then for a list, and last by the kind of the
 * plain value.
 */
#include "platform/ScriptingValue.h"

namespace sorvan::platform {

QString ScriptingValue::typeName() const
{
    if (objectValue())
        return QStringLiteral("SBObject");
    if (listValue())
        return QStringLiteral("NSArray");
    // The two other alternatives of the variant have returned above, so the pointer is not null
    // here.
    switch (plainValue()->kind()) {
    case Value::Kind::null:
        return QStringLiteral("NSNull");
    case Value::Kind::map:
        return QStringLiteral("NSDictionary");
    case Value::Kind::array:
        return QStringLiteral("NSArray");
    case Value::Kind::number:
        return QStringLiteral("NSNumber");
    case Value::Kind::text:
        return QStringLiteral("NSString");
    case Value::Kind::boolean:
        return QStringLiteral("CFBoolean");
    case Value::Kind::data:
        return QStringLiteral("NSData");
    }
    return {};
}

} // namespace sorvan::platform
