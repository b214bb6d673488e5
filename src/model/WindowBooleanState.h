#pragma once

#include "foundation/VariantCase.h"

#include <QString>

#include <type_traits>
#include <variant>

namespace sorvan {

// A yes/no fact about a window that may not be known. The reason is display text, resolved
// in the language in effect when it was written.
class WindowBooleanState {
public:
    struct Value {
        bool value = false;
        friend bool operator==(const Value&, const Value&) = default;
    };
    struct Unknown {
        QString reason;
        friend bool operator==(const Unknown&, const Unknown&);
    };
    using Case = std::variant<Value, Unknown>;

    // One of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WindowBooleanState(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static WindowBooleanState value(bool known) { return Value{known}; }
    static WindowBooleanState unknown(QString reason) { return Unknown{std::move(reason)}; }

    const Case& cases() const { return case_; }
    // Whether the fact is known and is `known`: unknown is neither true nor false.
    bool is(bool known) const;
    bool isUnknown() const { return std::holds_alternative<Unknown>(case_); }
    // Why the fact is unknown; empty when it is known.
    QString reason() const;

    friend bool operator==(const WindowBooleanState&, const WindowBooleanState&) = default;

private:
    Case case_;
};

// Its text as a message argument: `value(true)`, `value(false)` or `unknown(reason: "…")`.
QString argumentText(const WindowBooleanState& state);

} // namespace sorvan
