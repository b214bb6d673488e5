#pragma once

#include "foundation/Error.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// A plain copy of a caught error, taken when it was caught: domain, code, the texts in the
// language in effect then, and the errors it names as underlying, copied the same way. Being
// a value, it can sit in observable state, be compared and cross actors without keeping the
// error alive.
struct NSErrorSnapshot {
    QString domain;
    std::int64_t code = 0;
    QString description;
    std::optional<QString> failureReason;
    std::optional<QString> recoverySuggestion;
    std::vector<NSErrorSnapshot> underlyingErrors;

    NSErrorSnapshot() = default;
    // Underlying errors are expanded into a tree: an error reached along two paths appears on
    // both, and an error met again among its own ancestors (a cycle) is copied once more
    // without its underlying errors. The same error object named twice by one parent appears
    // once, at its first place.
    explicit NSErrorSnapshot(const Error& error);

    // "domain (code): description", then "; underlying: " and the text of each underlying
    // snapshot in order, flattened.
    QString diagnosticText() const;
    // What a person reads of it: the description, the failure reason and the words of each
    // underlying snapshot in order, joined as the language in effect joins clauses; no domain
    // or code (those are for diagnosticText and the log).
    QString words() const;

    friend bool operator==(const NSErrorSnapshot& a, const NSErrorSnapshot& b);
};

} // namespace sorvan
