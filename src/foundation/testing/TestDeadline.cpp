/*
 * Stretches test deadlines by a factor read from the environment; unusable factors fall back to 1,
 * so deadlines are never shortened.
 */
#include "foundation/testing/TestDeadline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sorvan::testing {

namespace {

// Beyond this a deadline means "never": a run that slow is broken, not slow.
constexpr double largestFactor = 100;

} // namespace

double parseDeadlineFactor(const char* text)
{
    if (!text || !*text)
        return 1;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole text must be a number: "2x" and "0.5" give 1, "2.5" gives 2.5, and "250" is cut to
    // 100 below.
    if (end == text || *end != '\0' || !std::isfinite(value) || value < 1)
        return 1;
    return std::min(value, largestFactor);
}

std::chrono::milliseconds scaledDeadline(std::chrono::milliseconds deadline, double factor)
{
    if (deadline.count() <= 0 || !std::isfinite(factor) || factor <= 1)
        return deadline;
    const double scaled = static_cast<double>(deadline.count()) * factor;
    // Converting a double beyond the range of the integer type is undefined, so such a product
    // saturates.
    if (scaled >= static_cast<double>(std::numeric_limits<std::chrono::milliseconds::rep>::max()))
        return std::chrono::milliseconds::max();
    // Rounds to the nearest: 15 ms by 1.5 is 22.5, giving 23 ms.
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(std::llround(scaled)));
}

std::chrono::milliseconds scaledDeadline(std::chrono::milliseconds deadline)
{
    // Read once, at the first call; later changes to the variable have no effect.
    static const double factor = parseDeadlineFactor(std::getenv("SORVAN_TEST_DEADLINE_FACTOR"));
    return scaledDeadline(deadline, factor);
}

} // namespace sorvan::testing
