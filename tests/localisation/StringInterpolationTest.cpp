/*
 * Checks how a message is split into a lookup key and its arguments, and how each kind of value
 * turns into argument text. Literals become part of the key, while values are converted by
 * argumentText and leave a numbered placeholder behind, so one key serves every value. The later
 * tests pin the exact text of numbers, dates, geometry, collections and dumped states, since that
 * text ends up inside messages.
 */
#include "localisation/StringInterpolation.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace sorvan::L10n {
namespace {

TEST(StringInterpolation, LiteralsGoIntoTheKeyAndValuesBecomeNumberedArguments)
{
    struct Case {
        Message built;
        QString key;
        QStringList arguments;
    };
    // The type of a part decides its role: character literals join the key, while a QString is a
    // value even when its text is fixed. Adjacent values get adjacent placeholders with nothing
    // between them, and a percent sign in a literal enters the key unescaped.
    const Case cases[] = {
        {message("完成率 100% 不变"), QStringLiteral("完成率 100% 不变"), {}},
        {message("屏幕 ", 2, " · ", QStringLiteral("Studio Display")), QStringLiteral("屏幕 %1$@ · %2$@"),
         {QStringLiteral("2"), QStringLiteral("Studio Display")}},
        {message("窗口 ", 7), QStringLiteral("窗口 %1$@"), {QStringLiteral("7")}},
        {message(QStringLiteral("a"), QStringLiteral("b"), " 后"), QStringLiteral("%1$@%2$@ 后"),
         {QStringLiteral("a"), QStringLiteral("b")}},
        {message(u"宽字符 ", true), QStringLiteral("宽字符 %1$@"), {QStringLiteral("true")}},
        {message(), QString(), {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.built.key, testCase.key);
        EXPECT_EQ(testCase.built.arguments, testCase.arguments) << testCase.key.toStdString();
    }
}

TEST(StringInterpolation, BuilderAppendsTheArgumentBeforeWritingItsPlaceholder)
{
    StringInterpolation builder(2);
    // Placeholders are numbered by the values appended so far, so literals in between do not
    // count: 甲 becomes %1$@ and -3 becomes %2$@.
    builder.appendLiteral(u"从 ").appendInterpolation(QStringLiteral("甲")).appendLiteral(u" 到 ").appendInterpolation(-3);
    EXPECT_EQ(builder.message(), Message(QStringLiteral("从 %1$@ 到 %2$@"), {QStringLiteral("甲"), QStringLiteral("-3")}));
}

TEST(StringInterpolation, AReadyTextReadsAsItselfThroughOnePlaceholder)
{
    // The text travels as an argument and not as the key, so it is not itself looked up as a key,
    // and any percent signs in it are not read as placeholders.
    EXPECT_EQ(readyText(QStringLiteral("Operation not permitted")),
              Message(QStringLiteral("%1$@"), {QStringLiteral("Operation not permitted")}));
}

TEST(ArgumentText, ScalarsHaveTheirDefaultTextForm)
{
    const QUuid uuid(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}"));
    // Eight hours ahead of UTC. Dates are written in UTC, so 07:08:09 on 5 March becomes 23:08:09
    // on 4 March.
    const QDateTime inShanghai(QDate(2024, 3, 5), QTime(7, 8, 9), QTimeZone(8 * 3600));
    struct Case {
        QString actual;
        const char* expected;
    };
    // The 8-bit value must read as the number 255, not as a character, and the extremes of the
    // 64-bit types show that nothing passes through a narrower or signed type. An invalid date
    // gives an empty text.
    const Case cases[] = {
        {argumentText(std::uint8_t{255}), "255"},
        {argumentText(std::int32_t{-42}), "-42"},
        {argumentText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {argumentText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {argumentText(std::uint32_t{4000000000u}), "4000000000"},
        {argumentText(static_cast<long>(-1)), "-1"},
        {argumentText(true), "true"},
        {argumentText(false), "false"},
        {argumentText(uuid), "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"},
        {argumentText(inShanghai), "2024-03-04 23:08:09 +0000"},
        {argumentText(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), QTimeZone::utc())), "1999-12-31 23:59:59 +0000"},
        {argumentText(QDateTime()), ""},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.actual, QString::fromUtf8(testCase.expected));
}

TEST(ArgumentText, DoublesUseTheShortestRoundTripFormWithPointZeroOnWholeNumbers)
{
    struct Case {
        double value;
        const char* expected;
    };
    // Whole numbers keep ".0" up to 1e15, and 1e16 switches to an exponent; at the small end
    // 0.0001 stays plain and 0.00001 becomes 1e-05. The sign of negative zero is kept.
    const Case cases[] = {
        {10.0, "10.0"},
        {20.5, "20.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-1440.0, "-1440.0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456789.125, "123456789.125"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(doubleText(testCase.value), QString::fromLatin1(testCase.expected)) << testCase.expected;
        // Leaves out the infinities and NaN; NaN would fail in any case, as it never equals
        // itself. For -0.0 this comparison cannot see the sign, which only the text check above
        // covers.
        if (std::isfinite(testCase.value)) {
            EXPECT_EQ(doubleText(testCase.value).toDouble(), testCase.value) << "round trip of " << testCase.expected;
        }
    }
    EXPECT_EQ(argumentText(WorkspacePoint{10, 20.5}), QStringLiteral("(10.0, 20.5)"));
    EXPECT_EQ(argumentText(WorkspaceSize{1e-05, 3}), QStringLiteral("(1e-05, 3.0)"));
    EXPECT_EQ(argumentText(WorkspaceRect(0, -25, 1440, 875.5)), QStringLiteral("(0.0, -25.0, 1440.0, 875.5)"));
    // A negative width is written as given; the rectangle is not normalised first.
    EXPECT_EQ(argumentText(WorkspaceRect(10, 10, -5, 0.25)), QStringLiteral("(10.0, 10.0, -5.0, 0.25)"));
}

// A type of another folder, made interpolatable through its own argumentText.
struct Tag {
    int number;
};
// Sits in the same namespace as Tag so that argument-dependent lookup finds it from message(),
// whose header is included before Tag is declared.
QString argumentText(const Tag& tag)
{
    return QStringLiteral("Tag(") + QString::number(tag.number) + QStringLiteral(")");
}

TEST(ArgumentText, CollectionsAreBracketedInIterationOrder)
{
    EXPECT_EQ(listText(std::vector<int>{1, -2, 3}), QStringLiteral("[1, -2, 3]"));
    EXPECT_EQ(listText(std::vector<std::uint64_t>{}), QStringLiteral("[]"));
    // The set sorts its elements, so 9 and 4 come out as 4 and 9; listText adds no ordering of its
    // own.
    EXPECT_EQ(listText(std::set<std::uint32_t>{9, 4}), QStringLiteral("[4, 9]"));

    const QUuid first(QStringLiteral("00000000-0000-0000-0000-0000000000a1"));
    const QUuid second(QStringLiteral("00000000-0000-0000-0000-0000000000b2"));
    const std::map<QUuid, WorkspaceRect> frames{{first, WorkspaceRect(1, 2, 3.5, 4)}, {second, WorkspaceRect()}};
    EXPECT_EQ(mapText(frames), QStringLiteral("[00000000-0000-0000-0000-0000000000A1: (1.0, 2.0, 3.5, 4.0), "
                                              "00000000-0000-0000-0000-0000000000B2: (0.0, 0.0, 0.0, 0.0)]"));
    // An empty map reads "[:]", which tells it apart from an empty list, "[]".
    EXPECT_EQ(mapText(std::map<QUuid, WorkspaceRect>{}), QStringLiteral("[:]"));

    EXPECT_EQ(message("帧 ", WorkspaceRect(0, 0, 10, 20), " 标签 ", Tag{7}).arguments,
              (QStringList{QStringLiteral("(0.0, 0.0, 10.0, 20.0)"), QStringLiteral("Tag(7)")}));
}

TEST(ArgumentText, WindowBooleanStateDumpsItsCaseAndPayload)
{
    EXPECT_EQ(windowBooleanStateText(true, {}), QStringLiteral("value(true)"));
    // The reason matters only when there is no value; with a known value it is dropped.
    EXPECT_EQ(windowBooleanStateText(false, QStringLiteral("ignored")), QStringLiteral("value(false)"));
    EXPECT_EQ(windowBooleanStateText(std::nullopt, QStringLiteral("读取失败 -25204")),
              QStringLiteral("unknown(reason: \"读取失败 -25204\")"));
    // The reason is written as a quoted literal, so a quote, a backslash and a line break inside
    // it each come out escaped, and the dump stays on one line.
    EXPECT_EQ(windowBooleanStateText(std::nullopt, QStringLiteral("say \"hi\"\\\n")),
              QStringLiteral("unknown(reason: \"say \\\"hi\\\"\\\\\\n\")"));
    // Without fields the name stands alone, with no empty parentheses.
    EXPECT_EQ(dumpText(QStringLiteral("WindowOwnership"), {}), QStringLiteral("WindowOwnership"));
    EXPECT_EQ(dumpText(QStringLiteral("Identity"), {{QStringLiteral("pid"), QStringLiteral("42")},
                                                     {QStringLiteral("token"), QStringLiteral("7")}}),
              QStringLiteral("Identity(pid: 42, token: 7)"));
}

} // namespace
} // namespace sorvan::L10n
