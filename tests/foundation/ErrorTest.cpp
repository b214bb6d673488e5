#include "foundation/Error.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

class SampleError final : public Error {
public:
    QString domain() const override { return QStringLiteral("Sample"); }
    long long code() const override { return 7; }
    L10n::Message localizedDescription() const override { return {QStringLiteral("出错了 %1$@"), {QStringLiteral("x")}}; }
};

// A log line that shows what() shows a formatted text, never the template of a table key.
TEST(Error, WhatNamesDomainCodeAndTheFormattedDescription)
{
    SampleError error;
    EXPECT_STREQ(error.what(), "Sample 7: 出错了 x");
    EXPECT_FALSE(error.failureReason().has_value());
    EXPECT_TRUE(error.underlyingErrors().empty());
}

} // namespace
} // namespace sorvan
