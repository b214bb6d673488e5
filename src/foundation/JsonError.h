#pragma once

#include "foundation/Error.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace sorvan::json {

// Both errors present themselves as the platform's coder errors (the Cocoa domain, codes
// 4864 and 4866), which is what reaches failure details and their texts. The path and the
// reason are for diagnostics: the path names the bad value ("workspaces[3].members[0].memberID",
// empty for the root).
// Where in a text a parser stopped: both counted from 1, the column in characters.
struct TextPosition {
    std::int64_t line = 1;
    std::int64_t column = 1;

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

class JsonError : public Error {
public:
    JsonError(QString path, QString reason, std::optional<TextPosition> position = std::nullopt);

    QString path() const { return path_; }
    QString reason() const { return reason_; }
    // Where a text that is no JSON went wrong; none for a value of the wrong shape.
    std::optional<TextPosition> position() const { return position_; }

    QString domain() const override;
    // The reason, followed by the path when there is one.
    std::optional<L10n::Message> failureReason() const override;
    const char* what() const noexcept override;

private:
    QString path_;
    QString reason_;
    std::optional<TextPosition> position_;
    std::string what_;
};

// A text that is no JSON, a value nested too deeply, or a value of the wrong shape.
class DecodeError final : public JsonError {
public:
    using JsonError::JsonError;

    long long code() const override;
    L10n::Message localizedDescription() const override;
};

// A value that JSON cannot represent: a NaN or infinite number, a date without a
// four-digit year, text that is no UTF-8.
class EncodeError final : public JsonError {
public:
    using JsonError::JsonError;

    long long code() const override;
    L10n::Message localizedDescription() const override;
};

} // namespace sorvan::json
