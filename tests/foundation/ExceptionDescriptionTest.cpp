/*
 * Checks the text that describeException produces for an exception_ptr in three renderings. A
 * table covers an Error, another std::exception, a thrown value of a different type and a null
 * pointer, and the parameterized test puts each through every rendering with the same wording
 * function. A separate test leaves that function out.
 */
#include "foundation/Error.h"
#include "foundation/ExceptionDescription.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sorvan {
namespace {

class SampleError final : public Error {
public:
    QString domain() const override { return QStringLiteral("Sample"); }
    long long code() const override { return 7; }
    L10n::Message localizedDescription() const override { return {QStringLiteral("出错了")}; }
};

struct Plain : std::runtime_error {
    Plain() : std::runtime_error("stop") {}
};

// The prefix shows that a text came through this function and not from what(). It uses the raw
// key, which suffices because the sample message has no arguments to fill in.
QString worded(const Error& error)
{
    return QStringLiteral("worded ") + error.localizedDescription().key;
}

struct DescriptionCase {
    const char* name;
    std::exception_ptr error;
    QString description;
    QString debug;
    QString reflecting;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name when it
// shows the parameter.
void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class DescribeException : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescribeException, RendersEachKindOfError)
{
    const DescriptionCase& c = GetParam();
    EXPECT_EQ(describeException(c.error, ExceptionRendering::description, worded), c.description);
    EXPECT_EQ(describeException(c.error, ExceptionRendering::debug, worded), c.debug);
    // This rendering joins the qualified type name and the quoted what(), so the wording passed in
    // leaves no trace in it.
    EXPECT_EQ(describeException(c.error, ExceptionRendering::reflecting, worded), c.reflecting);
}

// The int 42 has no what() to read, and a null exception_ptr must not be rethrown, so both expect
// a fixed text in all renderings.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescribeException,
    ::testing::Values(
        DescriptionCase{"AnError", std::make_exception_ptr(SampleError()), QStringLiteral("worded 出错了"),
                        QStringLiteral("Sample(7): worded 出错了"),
                        QStringLiteral("sorvan::(anonymous namespace)::SampleError(\"Sample 7: 出错了\")")},
        DescriptionCase{"AnotherException", std::make_exception_ptr(Plain()), QStringLiteral("stop"),
                        QStringLiteral("stop"), QStringLiteral("sorvan::(anonymous namespace)::Plain(\"stop\")")},
        DescriptionCase{"NoException", std::make_exception_ptr(42), QStringLiteral("unknown error"),
                        QStringLiteral("unknown error"), QStringLiteral("unknown error")},
        DescriptionCase{"Nothing", std::exception_ptr(), QStringLiteral("no error"), QStringLiteral("no error"),
                        QStringLiteral("no error")}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.name); });

TEST(DescribeExceptionWithoutWording, DescribesAnErrorByWhatItSays)
{
    // With no wording function the description is the whole what() text, including domain and
    // code.
    EXPECT_EQ(describeException(std::make_exception_ptr(SampleError()), ExceptionRendering::description),
              QStringLiteral("Sample 7: 出错了"));
}

} // namespace
} // namespace sorvan
