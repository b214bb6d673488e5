#pragma once

#include "foundation/Geometry.h"
#include "platform/AccessibilityElement.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace sorvan::platform {

// The type identifier every value of the accessibility interface carries; readers compare it
// before they use a value, and error texts quote it.
using TypeID = std::uint64_t;
namespace AccessibilityTypeID {
inline constexpr TypeID string = 7;
inline constexpr TypeID array = 19;
inline constexpr TypeID boolean = 21;
inline constexpr TypeID number = 22;
inline constexpr TypeID url = 29;
inline constexpr TypeID uiElement = 341;
inline constexpr TypeID axValue = 342;
} // namespace AccessibilityTypeID

// What a geometry value (the accessibility interface's boxed point, size or rectangle) holds.
enum class AXValueType : std::uint32_t { illegal = 0, cgPoint = 1, cgSize = 2, cgRect = 3, cfRange = 4, axError = 5 };

// One attribute value as the accessibility interface hands it over: a Boolean, a text, a boxed
// geometry value, an element, an array, or a value of any other type known only by its type
// identifier. A boxed value may declare a type and still fail to decode, as a value from a
// misbehaving application can.
class AccessibilityValue {
public:
    using Array = std::vector<AccessibilityValue>;

    static AccessibilityValue fromBoolean(bool value) { return AccessibilityValue(std::in_place_type<bool>, value); }
    static AccessibilityValue fromText(QString text);
    static AccessibilityValue fromPoint(WorkspacePoint point);
    static AccessibilityValue fromSize(WorkspaceSize size);
    static AccessibilityValue fromRect(WorkspaceRect rect);
    // A boxed value of the given type whose contents cannot be taken out.
    static AccessibilityValue undecodable(AXValueType type);
    static AccessibilityValue fromElement(AccessibilityElement element);
    static AccessibilityValue fromArray(Array values);
    static AccessibilityValue fromElements(const std::vector<AccessibilityElement>& elements);
    // A value of another type, known only by its type identifier.
    static AccessibilityValue ofType(TypeID typeID);

    TypeID typeID() const;

    // Each gives nothing when the value is of another type.
    std::optional<bool> boolean() const;
    const QString* text() const;
    // The declared type of a boxed geometry value.
    std::optional<AXValueType> valueType() const;
    // The contents of a boxed value, taken out as the given type: nothing for another type or
    // for contents that cannot be decoded.
    std::optional<WorkspacePoint> point() const;
    std::optional<WorkspaceSize> size() const;
    std::optional<WorkspaceRect> rect() const;
    AccessibilityElement element() const;
    const Array* array() const;
    // The array's elements when every entry is an element.
    std::optional<std::vector<AccessibilityElement>> elements() const;

    // A short rendering for logs and test failures.
    QString debugDescription() const;

private:
    struct Boxed {
        AXValueType type = AXValueType::illegal;
        std::variant<std::monostate, WorkspacePoint, WorkspaceSize, WorkspaceRect> contents;
    };
    struct OtherType {
        TypeID typeID = 0;
    };
    using Storage = std::variant<bool, QString, Boxed, AccessibilityElement, std::shared_ptr<const Array>, OtherType>;

    // Built in place, as platform::Value is, to keep sanitizer builds warning-free.
    template <typename T, typename... Args>
    explicit AccessibilityValue(std::in_place_type_t<T> type, Args&&... args)
        : storage_(type, std::forward<Args>(args)...)
    {
    }

    template <typename T>
    std::optional<T> boxed(AXValueType type) const;

    Storage storage_;
};

} // namespace sorvan::platform
