#pragma once

#include "platform/UserDefaults.h"

#include <QString>

#include <memory>

namespace sorvan::platform {

// The user defaults of other domains, such as another application's suite.
class UserDefaultsSuites {
public:
    virtual ~UserDefaultsSuites() = default;

    // The defaults of the suite, or null when it cannot be opened.
    virtual std::shared_ptr<const UserDefaults> suite(const QString& name) const = 0;
};

} // namespace sorvan::platform
