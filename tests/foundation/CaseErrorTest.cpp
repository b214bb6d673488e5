/*
 * Checks that an error built from a variant of case structs takes its numeric code from the
 * alternative it holds, and its equality from that alternative and its fields. SampleErrorCases
 * supplies the structs and the variant, while SampleError adds only the domain and the wording.
 */
#include "foundation/CaseError.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

// The order Missing, Busy, Overdue yields codes 0, 1 and 2, so inserting or moving a case changes
// the codes expected below.
struct SampleErrorCases {
    struct Missing {
        QString name;
        friend bool operator==(const Missing&, const Missing&) = default;
    };
    struct Busy {
        friend bool operator==(const Busy&, const Busy&) = default;
    };
    struct Overdue {
        int days = 0;
        friend bool operator==(const Overdue&, const Overdue&) = default;
    };
    using Case = std::variant<Missing, Busy, Overdue>;
};

class SampleError final : public CaseError<SampleErrorCases> {
public:
    using CaseError::CaseError;
    QString domain() const override { return QStringLiteral("Sample"); }
    L10n::Message localizedDescription() const override { return {QStringLiteral("出错了")}; }
};

TEST(CaseError, CodeIsTheCasesPositionInDeclarationOrder)
{
    EXPECT_EQ(SampleError(SampleError::Missing{QStringLiteral("a")}).code(), 0);
    EXPECT_EQ(SampleError(SampleError::Busy{}).code(), 1);
    EXPECT_EQ(SampleError(SampleError::Overdue{3}).code(), 2);
}

TEST(CaseError, EqualWhenTheCasesAre)
{
    const SampleError missingA(SampleError::Missing{QStringLiteral("a")});
    EXPECT_EQ(missingA, SampleError(SampleError::Missing{QStringLiteral("a")}));
    EXPECT_NE(missingA, SampleError(SampleError::Missing{QStringLiteral("b")}));
    // Overdue{0} holds just a default value, so the inequality must come from the alternative.
    EXPECT_NE(SampleError(SampleError::Overdue{0}), SampleError(SampleError::Busy{}));
    const SampleError copy = missingA;
    EXPECT_EQ(std::get<SampleError::Missing>(copy.cases()).name, QStringLiteral("a"));
}

} // namespace
} // namespace sorvan
