#include "localisation/ReadingTime.h"

#include "localisation/L10n.h"

#include <algorithm>

namespace sorvan::L10n {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds successLeast{4000};
constexpr milliseconds errorLeast{6000};
constexpr milliseconds most{30000};
// A glance to find the banner, then about a word's reading per five letters.
constexpr milliseconds glance{1500};
constexpr milliseconds perLetter{55};
constexpr int ideographWeight = 3;

} // namespace

milliseconds readingTime(const Message& content, bool isError)
{
    long long weight = 0;
    for (const QChar c : text(content))
        weight += c.unicode() >= 0x2E80 ? ideographWeight : (c.isSpace() ? 0 : 1);
    const milliseconds wanted = glance + perLetter * weight;
    return std::clamp(wanted, isError ? errorLeast : successLeast, most);
}

} // namespace sorvan::L10n
