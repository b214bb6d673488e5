/*
 * Runs templates through substitutePlaceholders and compares the whole result. A placeholder is a
 * percent sign, a number counted from 1, a dollar sign and an at sign; whatever does not fit that
 * form, or has no argument for its number, must come out unchanged.
 */
#include "localisation/PlaceholderSubstitution.h"

#include <gtest/gtest.h>

namespace sorvan::L10n {
namespace {

TEST(PlaceholderSubstitution, FillsPositionalPlaceholdersExactlyAsWritten)
{
    const QStringList xy{QStringLiteral("x"), QStringLiteral("y")};
    struct Case {
        const char* templateText;
        QStringList arguments;
        const char* expected;
    };
    // There is no escape for a percent sign: in "%%1$@" the first one is plain text and the second
    // starts the placeholder, giving "%x". Numbers too large for 64 bits are left as written, like
    // any other number without an argument, and a leading zero or a full-width digit makes no
    // placeholder.
    const Case cases[] = {
        {"", {}, ""},
        {"没有占位符", xy, "没有占位符"},
        {"%1$@ 然后 %2$@", xy, "x 然后 y"},
        {"%2$@ 在 %1$@ 之前", xy, "y 在 x 之前"},
        {"%1$@ 和 %1$@", xy, "x 和 x"},
        {"%1$@%2$@", xy, "xy"},
        {"结尾 %1$@", xy, "结尾 x"},
        {"%3$@ 超出", xy, "%3$@ 超出"},
        {"%1$@ 无参数", {}, "%1$@ 无参数"},
        {"%0$@ 和 %01$@", xy, "%0$@ 和 %01$@"},
        {"%%1$@", xy, "%x"},
        {"%10$@", xy, "%10$@"},
        {"%99999999999999999999999$@ 与 %1$@", xy, "%99999999999999999999999$@ 与 x"},
        {"%9223372036854775808$@", xy, "%9223372036854775808$@"},
        {"%9223372036854775807$@", xy, "%9223372036854775807$@"},
        {"%@ %d %1$d %lld %1$ %1@ %", xy, "%@ %d %1$d %lld %1$ %1@ %"},
        {"%1%2$@", xy, "%1y"},
        {"100% %1$@", xy, "100% x"},
        {"%１$@", xy, "%１$@"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(substitutePlaceholders(QString::fromUtf8(testCase.templateText), testCase.arguments),
                  QString::fromUtf8(testCase.expected))
            << "template: " << testCase.templateText;
    }
}

TEST(PlaceholderSubstitution, TenArgumentsReachPlaceholderTen)
{
    QStringList arguments;
    for (int index = 1; index <= 10; ++index)
        arguments << QStringLiteral("a%1").arg(index);
    // "%10$@" must be read as ten, not as one followed by a zero. The last part is the reverse:
    // "%1$@" gives a1 and the literal 0 follows it, which happens to read a10 too.
    EXPECT_EQ(substitutePlaceholders(QStringLiteral("%10$@ %1$@ %1$@0"), arguments), QStringLiteral("a10 a1 a10"));
}

TEST(PlaceholderSubstitution, InsertedArgumentsAreNeverScannedAgain)
{
    // Window titles and paths flow into messages and may look like placeholders.
    const QStringList arguments{QStringLiteral("%2$@ 标题"), QStringLiteral("二"), QStringLiteral("%1$@")};
    EXPECT_EQ(substitutePlaceholders(QStringLiteral("%1$@ | %2$@ | %3$@"), arguments),
              QStringLiteral("%2$@ 标题 | 二 | %1$@"));
}

} // namespace
} // namespace sorvan::L10n
