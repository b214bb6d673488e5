/*
 * Builds, reads and prints attribute values that hold one of several kinds of content in a single
 * variant. The factory functions choose the alternative by type, and the readers ask the variant
 * for that alternative, giving nothing when another is held. Geometry passes through two checks,
 * the declared type and then the contents, so a badly formed box can be represented and still be
 * refused. Arrays hold further values, which makes printing recursive. Nothing here changes a
 * value after it is built.
 */
#include "platform/AccessibilityValue.h"

#include <QStringList>

namespace sorvan::platform {

AccessibilityValue AccessibilityValue::fromText(QString text)
{
    return AccessibilityValue(std::in_place_type<QString>, std::move(text));
}

AccessibilityValue AccessibilityValue::fromPoint(WorkspacePoint point)
{
    // The declared type and the contents are set as a pair, since boxed() later demands that both
    // match. A new geometry factory must keep them in step.
    return AccessibilityValue(std::in_place_type<Boxed>, Boxed{AXValueType::cgPoint, point});
}

AccessibilityValue AccessibilityValue::fromSize(WorkspaceSize size)
{
    return AccessibilityValue(std::in_place_type<Boxed>, Boxed{AXValueType::cgSize, size});
}

AccessibilityValue AccessibilityValue::fromRect(WorkspaceRect rect)
{
    return AccessibilityValue(std::in_place_type<Boxed>, Boxed{AXValueType::cgRect, rect});
}

AccessibilityValue AccessibilityValue::undecodable(AXValueType type)
{
    // The monostate stands for contents that cannot be read: valueType() still reports the
    // declared type, while point(), size() and rect() give nothing.
    return AccessibilityValue(std::in_place_type<Boxed>, Boxed{type, std::monostate{}});
}

AccessibilityValue AccessibilityValue::fromElement(AccessibilityElement element)
{
    return AccessibilityValue(std::in_place_type<AccessibilityElement>, std::move(element));
}

AccessibilityValue AccessibilityValue::fromArray(Array values)
{
    // The list sits behind a shared pointer to const, so copies of an array value share one list
    // instead of copying its entries.
    return AccessibilityValue(std::in_place_type<std::shared_ptr<const Array>>,
                              std::make_shared<const Array>(std::move(values)));
}

// Null references are kept as entries, but elements() gives nothing for a list that contains one,
// so such a list does not make the round trip.
AccessibilityValue AccessibilityValue::fromElements(const std::vector<AccessibilityElement>& elements)
{
    Array values;
    values.reserve(elements.size());
    for (const AccessibilityElement& element : elements) {
        values.push_back(fromElement(element));
    }
    return fromArray(std::move(values));
}

// The identifier is stored unchecked. A value made with the string identifier reports 7 from
// typeID(), yet text() gives null, so a matching identifier does not replace the check of the
// reader's result.
AccessibilityValue AccessibilityValue::ofType(TypeID typeID)
{
    return AccessibilityValue(std::in_place_type<OtherType>, OtherType{typeID});
}

TypeID AccessibilityValue::typeID() const
{
    // The case numbers are positions in Storage: bool is 0, QString 1, Boxed 2, the element 3 and
    // the array 4. Reordering the variant without changing these cases would report wrong types.
    switch (storage_.index()) {
    case 0:
        return AccessibilityTypeID::boolean;
    case 1:
        return AccessibilityTypeID::string;
    case 2:
        return AccessibilityTypeID::axValue;
    case 3:
        return AccessibilityTypeID::uiElement;
    case 4:
        return AccessibilityTypeID::array;
    default:
        return std::get<OtherType>(storage_).typeID;
    }
}

// The outer optional tells a stored false from a value that is no Boolean, so callers must test
// for presence before using the content.
std::optional<bool> AccessibilityValue::boolean() const
{
    const bool* value = std::get_if<bool>(&storage_);
    return value ? std::optional<bool>(*value) : std::nullopt;
}

// The pointer leads into this value's own storage and is good only while the value lives and is
// not assigned to.
const QString* AccessibilityValue::text() const
{
    return std::get_if<QString>(&storage_);
}

std::optional<AXValueType> AccessibilityValue::valueType() const
{
    const Boxed* value = std::get_if<Boxed>(&storage_);
    return value ? std::optional<AXValueType>(value->type) : std::nullopt;
}

template <typename T>
std::optional<T> AccessibilityValue::boxed(AXValueType type) const
{
    const Boxed* value = std::get_if<Boxed>(&storage_);
    // The declared type must match before the contents are looked at. undecodable(cgPoint) passes
    // this test for a point and then fails at the contents below.
    if (!value || value->type != type) {
        return std::nullopt;
    }
    const T* contents = std::get_if<T>(&value->contents);
    return contents ? std::optional<T>(*contents) : std::nullopt;
}

std::optional<WorkspacePoint> AccessibilityValue::point() const
{
    return boxed<WorkspacePoint>(AXValueType::cgPoint);
}

std::optional<WorkspaceSize> AccessibilityValue::size() const
{
    return boxed<WorkspaceSize>(AXValueType::cgSize);
}

std::optional<WorkspaceRect> AccessibilityValue::rect() const
{
    return boxed<WorkspaceRect>(AXValueType::cgRect);
}

// Null covers two cases, a value of another type and a stored null reference. typeID() tells them
// apart.
AccessibilityElement AccessibilityValue::element() const
{
    const AccessibilityElement* element = std::get_if<AccessibilityElement>(&storage_);
    return element ? *element : nullptr;
}

const AccessibilityValue::Array* AccessibilityValue::array() const
{
    const auto* array = std::get_if<std::shared_ptr<const Array>>(&storage_);
    return array ? array->get() : nullptr;
}

std::optional<std::vector<AccessibilityElement>> AccessibilityValue::elements() const
{
    // An empty array gives an empty list, while a value that is no array gives no list at all.
    const Array* values = array();
    if (!values) {
        return std::nullopt;
    }
    std::vector<AccessibilityElement> elements;
    elements.reserve(values->size());
    for (const AccessibilityValue& value : *values) {
        AccessibilityElement element = value.element();
        // One entry that is no element, or a null one, rejects the whole array, so callers never
        // get a shortened list.
        if (!element) {
            return std::nullopt;
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

QString AccessibilityValue::debugDescription() const
{
    // Seventeen significant digits are enough to tell any two doubles apart, at the price of
    // output such as 0.10000000000000001 for 0.1.
    const auto number = [](double value) { return QString::number(value, 'g', 17); };
    // The condition tests whether a Boolean is present, not its value, so a stored false also
    // enters the branch.
    if (const auto value = boolean()) {
        return *value ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (const QString* value = text()) {
        return QStringLiteral("\"%1\"").arg(*value);
    }
    if (const Boxed* value = std::get_if<Boxed>(&storage_)) {
        if (const auto* p = std::get_if<WorkspacePoint>(&value->contents)) {
            return QStringLiteral("AXValue(point: %1, %2)").arg(number(p->x), number(p->y));
        }
        if (const auto* s = std::get_if<WorkspaceSize>(&value->contents)) {
            return QStringLiteral("AXValue(size: %1, %2)").arg(number(s->width), number(s->height));
        }
        if (const auto* r = std::get_if<WorkspaceRect>(&value->contents)) {
            return QStringLiteral("AXValue(rect: %1, %2, %3, %4)")
                .arg(number(r->origin.x), number(r->origin.y), number(r->size.width), number(r->size.height));
        }
        // Reached when the contents are monostate; undecodable(cgSize) prints as "AXValue(type 2,
        // undecodable)".
        return QStringLiteral("AXValue(type %1, undecodable)").arg(static_cast<std::uint32_t>(value->type));
    }
    if (std::holds_alternative<AccessibilityElement>(storage_)) {
        return element() ? QStringLiteral("AXUIElement") : QStringLiteral("AXUIElement(null)");
    }
    if (const Array* values = array()) {
        QStringList parts;
        for (const AccessibilityValue& value : *values) {
            // Each entry renders itself, so nested arrays come out as nested brackets.
            parts << value.debugDescription();
        }
        return QStringLiteral("[%1]").arg(parts.join(QStringLiteral(", ")));
    }
    // The other alternatives have returned by now, which leaves a value known by its identifier:
    // 22 prints as "CFType(22)".
    return QStringLiteral("CFType(%1)").arg(typeID());
}

} // namespace sorvan::platform
