#pragma once

#include "foundation/Error.h"
#include "foundation/VariantCase.h"
#include "system/finder/FinderEnumerationStage.h"
#include "system/finder/NSErrorSnapshot.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

namespace sorvan {

// Why a step of a file-manager read failed.
class FinderEnumerationFailureCause {
public:
    // The step raised an error (of the scripting bridge or of an event).
    struct System {
        NSErrorSnapshot error;
        friend bool operator==(const System&, const System&) = default;
    };
    // The step got an answer of the wrong kind; both texts come from the reader.
    struct InvalidResponse {
        QString expected;
        QString actual;
        friend bool operator==(const InvalidResponse&, const InvalidResponse&);
    };
    using Case = std::variant<System, InvalidResponse>;

    // One of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    FinderEnumerationFailureCause(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static FinderEnumerationFailureCause system(NSErrorSnapshot error) { return System{std::move(error)}; }
    static FinderEnumerationFailureCause invalidResponse(QString expected, QString actual)
    {
        return InvalidResponse{std::move(expected), std::move(actual)};
    }

    const Case& cases() const { return case_; }

    friend bool operator==(const FinderEnumerationFailureCause&, const FinderEnumerationFailureCause&) = default;

private:
    Case case_;
};

// A failed file-manager read: the step, the window it was reading (absent for steps that
// concern no single window) and the cause. Thrown by the reads, kept by the snapshots.
class FinderEnumerationFailure final : public Error {
public:
    FinderEnumerationStage stage;
    std::optional<std::int64_t> sourceWindowID;
    FinderEnumerationFailureCause cause;

    FinderEnumerationFailure(FinderEnumerationStage stage, std::optional<std::int64_t> sourceWindowID,
                             FinderEnumerationFailureCause cause)
        : stage(stage)
        , sourceWindowID(sourceWindowID)
        , cause(std::move(cause))
    {
    }

    // "stage title失败，窗口 ID 42：error text", in the language in effect now; the system
    // error in words, its domain and code left to the reader's log line.
    QString localizedMessage() const;

    QString domain() const override;
    // The position of the stage among the steps.
    long long code() const override;
    L10n::Message localizedDescription() const override;

    friend bool operator==(const FinderEnumerationFailure& a, const FinderEnumerationFailure& b)
    {
        return a.stage == b.stage && a.sourceWindowID == b.sourceWindowID && a.cause == b.cause;
    }
};

} // namespace sorvan
