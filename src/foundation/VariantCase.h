#pragma once

#include <type_traits>
#include <variant>

namespace sorvan {

// Whether T is exactly one of the alternatives of a std::variant. The variant-like case
// wrappers constrain their converting constructors with it: unlike asking whether the
// variant is constructible from T, it never asks about the wrapper itself, so the check
// cannot depend on its own satisfaction when the wrapper is copied.
template <class T, class Variant>
struct IsVariantAlternative : std::false_type {};

template <class T, class... Alternatives>
struct IsVariantAlternative<T, std::variant<Alternatives...>>
    : std::bool_constant<(std::is_same_v<T, Alternatives> || ...)> {};

template <class T, class Variant>
concept VariantAlternative = IsVariantAlternative<T, Variant>::value;

} // namespace sorvan
