#pragma once

#include "foundation/Error.h"
#include "foundation/VariantCase.h"

#include <utility>
#include <variant>

namespace sorvan {

// The skeleton of an error that is one of a fixed list of cases. `Cases` declares a record
// per case and `using Case = std::variant<...>` over them; the error inherits the records'
// names (so `SomeError::NotFound` names a case). It is built from one case in place, equal
// when the cases are, and its code is the case's position in declaration order. The derived
// error adds its domain, its description and named constructors.
template <class Cases>
class CaseError : public Error, public Cases {
public:
    using Case = typename Cases::Case;

    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    explicit CaseError(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }

    const Case& cases() const { return case_; }

    // The case's position in declaration order.
    long long code() const override { return static_cast<long long>(case_.index()); }

    friend bool operator==(const CaseError& a, const CaseError& b) { return a.case_ == b.case_; }

private:
    Case case_;
};

} // namespace sorvan
