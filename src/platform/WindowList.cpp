/*
 * Converts a rectangle to its bounds dictionary and back, both ways using the same four keys, so a
 * rectangle written by one function is readable by the other.
 */
#include "platform/WindowList.h"

namespace sorvan::platform {

namespace {

const QString keyX = QStringLiteral("X");
const QString keyY = QStringLiteral("Y");
const QString keyWidth = QStringLiteral("Width");
const QString keyHeight = QStringLiteral("Height");

} // namespace

std::optional<WorkspaceRect> rectFromDictionary(const Value& value)
{
    if (!value.map()) {
        return std::nullopt;
    }
    double parts[4] = {};
    // The order matters: the first two keys fill the origin, the last two the size.
    const QString* keys[4] = {&keyX, &keyY, &keyWidth, &keyHeight};
    for (int i = 0; i < 4; ++i) {
        const Value* entry = value.find(*keys[i]);
        // Integers pass as well as reals, but a text such as "5" fails the whole conversion, as a
        // missing key does.
        const std::optional<Number> number = entry ? entry->number() : std::nullopt;
        if (!number) {
            return std::nullopt;
        }
        parts[i] = number->doubleValue();
    }
    return WorkspaceRect{{parts[0], parts[1]}, {parts[2], parts[3]}};
}

Value dictionaryFromRect(const WorkspaceRect& rect)
{
    return Value::fromMap({
        {keyX, Value::fromReal(rect.origin.x)},
        {keyY, Value::fromReal(rect.origin.y)},
        {keyWidth, Value::fromReal(rect.size.width)},
        {keyHeight, Value::fromReal(rect.size.height)},
    });
}

} // namespace sorvan::platform
