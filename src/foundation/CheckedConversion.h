#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace sorvan {

// Converting a double that is NaN, infinite or out of range to an integer is undefined
// behaviour in C++, so every such conversion goes through these helpers: the range is
// checked on the double before any cast, and a value that does not fit gives nullopt.

template<typename I>
concept CheckedIntegral = std::integral<I> && !std::same_as<I, bool>;

namespace detail {

// The integers of I are exactly the doubles in [lower, upper) once truncated; both bounds
// are powers of two, so they are exact in a double (static_cast of max() would round up
// for 64-bit types and be one too small for narrower ones).
template<CheckedIntegral I>
std::optional<I> castIfInRange(double whole) noexcept
{
    const double upper = std::ldexp(1.0, std::numeric_limits<I>::digits);
    const double lower = std::numeric_limits<I>::is_signed ? -upper : 0.0;
    // Written so that NaN fails the test.
    if (!(whole >= lower && whole < upper))
        return std::nullopt;
    return static_cast<I>(whole);
}

} // namespace detail

// Truncates toward zero: 2.9 -> 2, -2.9 -> -2, -0.5 -> 0 (so -0.5 fits an unsigned type).
// For int64, -2^63 fits and 2^63 does not.
template<CheckedIntegral I>
std::optional<I> checkedIntegral(double value) noexcept
{
    return detail::castIfInRange<I>(std::trunc(value));
}

// Rounds to the nearest integer, halves away from zero: 2.5 -> 3, -2.5 -> -3.
template<CheckedIntegral I>
std::optional<I> checkedRoundedIntegral(double value) noexcept
{
    return detail::castIfInRange<I>(std::round(value));
}

// Only a value without a fractional part converts: 3.0 -> 3, 3.5 -> nullopt.
template<CheckedIntegral I>
std::optional<I> checkedExactIntegral(double value) noexcept
{
    const double whole = std::trunc(value);
    if (!(whole == value))
        return std::nullopt;
    return detail::castIfInRange<I>(whole);
}

} // namespace sorvan
