#pragma once

#include "foundation/Message.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan {

// Base of every error Sorvan throws or reports: the stand-in for the platform's error
// object. Descriptions are messages resolved when read, never text fixed at throw time.
class Error : public std::exception {
public:
    ~Error() override = default;

    virtual QString domain() const = 0;
    virtual long long code() const = 0;
    virtual L10n::Message localizedDescription() const = 0;
    virtual std::optional<L10n::Message> failureReason() const { return std::nullopt; }
    virtual std::optional<L10n::Message> recoverySuggestion() const { return std::nullopt; }
    virtual std::vector<std::shared_ptr<const Error>> underlyingErrors() const { return {}; }

    // For debuggers and uncaught-exception reports only; users see localizedDescription().
    const char* what() const noexcept override;
};

} // namespace sorvan
