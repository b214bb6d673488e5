#pragma once

#include "foundation/VariantCase.h"

#include <QString>

#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

namespace sorvan {

// Why the window server's list of all windows, or the one file-manager process, could not
// be obtained. The file-manager process resolver reports its failures with this type too.
class WindowServerInventoryFailure {
public:
    // No running process has the file manager's bundle identifier.
    struct FinderProcessNotFound {
        QString bundleIdentifier;
        friend bool operator==(const FinderProcessNotFound&, const FinderProcessNotFound&);
    };
    // Several have it; their ids ascending.
    struct FinderProcessAmbiguous {
        std::vector<std::int32_t> processIDs;
        friend bool operator==(const FinderProcessAmbiguous&, const FinderProcessAmbiguous&) = default;
    };
    // The list was not a list of dictionaries.
    struct InvalidWindowListRepresentation {
        QString actualType;
        friend bool operator==(const InvalidWindowListRepresentation&, const InvalidWindowListRepresentation&);
    };
    // That many records lack a window number or an owner process id.
    struct WindowRecordsMissingIdentity {
        std::int64_t count = 0;
        friend bool operator==(const WindowRecordsMissingIdentity&, const WindowRecordsMissingIdentity&) = default;
    };
    // The window server returned no list, and no error with it.
    struct WindowListReturnedNil {
        friend bool operator==(const WindowListReturnedNil&, const WindowListReturnedNil&) = default;
    };
    using Case = std::variant<FinderProcessNotFound, FinderProcessAmbiguous, InvalidWindowListRepresentation,
                              WindowRecordsMissingIdentity, WindowListReturnedNil>;

    // For the task machinery, which needs a default; every read names its case.
    WindowServerInventoryFailure() = default;
    // One of the cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WindowServerInventoryFailure(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    const Case& cases() const { return case_; }

    // The full text, in the language in effect now, for the log.
    QString localizedMessage() const;
    // What a person reads under "the current windows cannot be read": the missing file
    // manager in words; nothing for the window list's own failures, whose calls, types and
    // process numbers say nothing to them.
    QString shownMessage() const;

    friend bool operator==(const WindowServerInventoryFailure&, const WindowServerInventoryFailure&) = default;

private:
    Case case_;
};

} // namespace sorvan
