#pragma once

#include "foundation/VariantCase.h"

#include <QString>

#include <optional>
#include <variant>

namespace sorvan {

// What a Scene is doing now, kept by the coordinator per Scene; a Scene without a status is
// closed. Opening, closing and deleting are transient: the Scene is busy. Every other status
// is at rest.
class WorkspaceRuntimeStatus {
public:
    // An apply ended with work left undone; the text says what.
    struct Partial {
        QString text;
        friend bool operator==(const Partial&, const Partial&) = default;
    };
    // An apply was blocked; the text gives the reasons.
    struct Blocked {
        QString text;
        friend bool operator==(const Blocked&, const Blocked&) = default;
    };
    // Members placed so far, and members still waiting for a window.
    struct AwaitingWindows {
        int applied = 0;
        int pending = 0;
        friend bool operator==(const AwaitingWindows&, const AwaitingWindows&) = default;
    };
    struct Closed {
        friend bool operator==(const Closed&, const Closed&) = default;
    };
    struct Opening {
        friend bool operator==(const Opening&, const Opening&) = default;
    };
    struct Open {
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct Closing {
        friend bool operator==(const Closing&, const Closing&) = default;
    };
    struct Unconfirmed {
        friend bool operator==(const Unconfirmed&, const Unconfirmed&) = default;
    };
    struct Deleting {
        friend bool operator==(const Deleting&, const Deleting&) = default;
    };
    using Case = std::variant<Partial, Blocked, AwaitingWindows, Closed, Opening, Open, Closing, Unconfirmed, Deleting>;

    WorkspaceRuntimeStatus() : case_(Closed{}) {}
    // One of the nine cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WorkspaceRuntimeStatus(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    static WorkspaceRuntimeStatus partial(QString text) { return Partial{std::move(text)}; }
    static WorkspaceRuntimeStatus blocked(QString text) { return Blocked{std::move(text)}; }
    static WorkspaceRuntimeStatus awaitingWindows(int applied, int pending) { return AwaitingWindows{applied, pending}; }
    static WorkspaceRuntimeStatus closed() { return Closed{}; }
    static WorkspaceRuntimeStatus opening() { return Opening{}; }
    static WorkspaceRuntimeStatus open() { return Open{}; }
    static WorkspaceRuntimeStatus closing() { return Closing{}; }
    static WorkspaceRuntimeStatus unconfirmed() { return Unconfirmed{}; }
    static WorkspaceRuntimeStatus deleting() { return Deleting{}; }

    const Case& cases() const { return case_; }
    // Opening, closing or deleting.
    bool isTransient() const;

    // The status line of the Scene's card, in the language in effect now: the text of partial
    // and blocked unchanged, the counts of awaitingWindows, the transient statuses' names;
    // none for closed, open and unconfirmed, whose cards show their own.
    std::optional<QString> displayText() const;

    // The same case with equal texts (compared as they are) and equal counts.
    friend bool operator==(const WorkspaceRuntimeStatus&, const WorkspaceRuntimeStatus&) = default;

private:
    Case case_;
};

} // namespace sorvan
