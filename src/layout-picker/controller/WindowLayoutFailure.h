#pragma once

#include "foundation/VariantCase.h"
#include "system/finder/FinderWindowControlFailure.h"
#include "system/finder/NSErrorSnapshot.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QString>

#include <exception>
#include <type_traits>
#include <variant>

namespace sorvan {

// Why a single-window layout failed, as the card keeps it beside its layout button: the
// file-manager control's failure, window control's error, or a copy of anything else
// (cancellation among them).
class WindowLayoutFailure {
public:
    struct Finder {
        FinderWindowControlFailure failure;
        friend bool operator==(const Finder&, const Finder&) = default;
    };
    struct Control {
        WorkspaceControlError error;
        friend bool operator==(const Control&, const Control&) = default;
    };
    struct Unexpected {
        NSErrorSnapshot error;
        friend bool operator==(const Unexpected&, const Unexpected&) = default;
    };
    using Case = std::variant<Finder, Control, Unexpected>;

    // One of the cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WindowLayoutFailure(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    // The failure of a caught error, by its type; an error that is no Sorvan error is copied
    // with its own text (what() of a standard exception, else "unknown error").
    static WindowLayoutFailure fromError(const std::exception_ptr& error);

    const Case& cases() const { return case_; }

    // The text shown to the user, in the language in effect now: without the file manager's
    // window ids, process numbers or accessibility codes.
    QString message() const;
    // The text for the log: the file-manager failure with its window id and process numbers,
    // window control's error with its window token, ending with "；AXError=" and the
    // accessibility code when it has one that its detail does not already contain as text.
    QString loggedMessage() const;

    friend bool operator==(const WindowLayoutFailure&, const WindowLayoutFailure&) = default;

private:
    Case case_;
};

} // namespace sorvan
