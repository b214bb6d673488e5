#pragma once

#include <QString>

namespace sorvan::platform {

// Facts about the running system that the process information offers.
class ProcessInformation {
public:
    virtual ~ProcessInformation() = default;

    // The operating system's version text, as shown to people (for example in diagnostics).
    virtual QString operatingSystemVersionString() const = 0;
};

} // namespace sorvan::platform
