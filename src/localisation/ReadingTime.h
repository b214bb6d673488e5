#pragma once

#include "foundation/Message.h"

#include <chrono>

namespace sorvan::L10n {

// How long a banner's message stays for a person to read it, in the language in effect: a
// success at least 4 s, an error at least 6 s, longer texts longer (ideographs count as more
// reading than letters), never beyond 30 s.
std::chrono::milliseconds readingTime(const Message& content, bool isError);

} // namespace sorvan::L10n
