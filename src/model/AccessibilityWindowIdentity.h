#pragma once

#include "model/LiveProcessIdentity.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace sorvan {

// The handle under which the Accessibility window-control service keeps a window's element.
// It has a meaning only for the service instance that issued it.
struct AccessibilityWindowToken {
    std::int32_t rawValue = 0;

    friend bool operator==(const AccessibilityWindowToken&, const AccessibilityWindowToken&) = default;
};

std::size_t hashValue(const AccessibilityWindowToken& token);

// One window as the Accessibility window-control service holds it.
struct AccessibilityWindowIdentity {
    LiveProcessIdentity process;
    AccessibilityWindowToken token;

    friend bool operator==(const AccessibilityWindowIdentity&, const AccessibilityWindowIdentity&) = default;
};

std::size_t hashValue(const AccessibilityWindowIdentity& identity);

// `AccessibilityWindowToken(rawValue: 3)`.
QString argumentText(const AccessibilityWindowToken& token);
// `AccessibilityWindowIdentity(process: LiveProcessIdentity(…), token: AccessibilityWindowToken(…))`.
QString argumentText(const AccessibilityWindowIdentity& identity);

} // namespace sorvan
