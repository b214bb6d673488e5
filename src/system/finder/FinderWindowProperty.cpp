/*
 * Maps each window property to its scripting code and to its name in failures; a new enumerator
 * needs a case in both switches.
 */
#include "system/finder/FinderWindowProperty.h"

#include "platform/FinderScripting.h"

namespace sorvan {

namespace Property = platform::FinderScripting::Property;

platform::FourCharCode propertyCode(FinderWindowProperty property)
{
    switch (property) {
    case FinderWindowProperty::collapsed:
        return Property::collapsed;
    case FinderWindowProperty::resizable:
        return Property::resizable;
    case FinderWindowProperty::bounds:
        return Property::bounds;
    }
    // Reached only for a value that is none of the enumerators. Leaving out a default case lets
    // the compiler warn about a missing one.
    return {};
}

QString propertyName(FinderWindowProperty property)
{
    switch (property) {
    case FinderWindowProperty::collapsed:
        return QStringLiteral("collapsed");
    case FinderWindowProperty::resizable:
        return QStringLiteral("resizable");
    case FinderWindowProperty::bounds:
        return QStringLiteral("bounds");
    }
    return {};
}

} // namespace sorvan
