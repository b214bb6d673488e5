/*
 * Feeds parseStringsFile small tables held as byte literals and checks both outcomes of the
 * variant it returns. Tables that should parse go through parsedTable, which turns an error into a
 * test failure, and then their entries, repeated-key lines and unknown-escape lines are compared.
 * Tables that should be refused are rows of a parameterized suite, which calls the parser directly
 * and compares the line in the error.
 */
#include "localisation/StringsFile.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::L10n {
namespace {

// A parse error is recorded as a non-fatal failure and an empty table is returned, so the caller
// runs on. A check that expects no entries cannot hide the error, because the failure is already
// recorded.
StringsTable parsedTable(const QByteArray& bytes)
{
    auto parsed = parseStringsFile(bytes);
    if (const auto* error = std::get_if<StringsFileError>(&parsed)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->reason.toStdString();
        return {};
    }
    return std::get<StringsTable>(std::move(parsed));
}

TEST(StringsFile, ReadsEntriesWithCommentsEscapesAndAByteOrderMark)
{
    const QByteArray file = "\xEF\xBB\xBF/* Sorvan */\n"
                            "// line comment \"not = a key\";\n"
                            "\"跟随系统\" = \"Follow System\";\n"
                            "\"屏幕 %1$@ · %2$@\"/*a*/=/*b*/\"Screen %2$@ · %1$@\" ;\n"
                            "\"esc\" = \"q\\\" b\\\\ n\\n t\\t r\\r a\\' u\\u00e9 U\\U4E2D pair\\UD83D\\UDE00\";\n"
                            "\"multi\nline\" = \"\";\n"
                            "\"\" = \"empty key\";";
    // Entries are compared in file order. The escapes D83D and DE00 must join into the one
    // character U+1F600, and a raw newline inside quotes stays in the key. Qt compares a null
    // QString equal to an empty one, so QString() matches "".
    const std::vector<StringsEntry> expected{
        {QStringLiteral("跟随系统"), QStringLiteral("Follow System")},
        {QStringLiteral("屏幕 %1$@ · %2$@"), QStringLiteral("Screen %2$@ · %1$@")},
        {QStringLiteral("esc"), QString::fromUtf8("q\" b\\ n\n t\t r\r a' u\u00e9 U\u4E2D pair\U0001F600")},
        {QStringLiteral("multi\nline"), QString()},
        {QString(), QStringLiteral("empty key")},
    };
    const StringsTable table = parsedTable(file);
    EXPECT_EQ(table.entries, expected);
    EXPECT_TRUE(table.repeatedKeyLines.empty());
    EXPECT_TRUE(table.unknownEscapeLines.empty());
    EXPECT_TRUE(parsedTable("").entries.empty());
    EXPECT_TRUE(parsedTable("  /* only a comment */ \n").entries.empty());
}

// What tables merged by translators hold: the later of two equal keys wins, an unknown
// escape reads as the character escaped, and both are reported by line.
TEST(StringsFile, ReadsRepeatedKeysAndOddEscapesAndReportsTheirLines)
{
    const QByteArray file = "/* merged from two sources */\n"
                            "\"保存\" = \"Save\";\n"
                            "\"打开\" /* note */ = \"Open\";\n"
                            "\"保存\" = \"Store\";\n"
                            "\"引号\" = \"\\«quoted\\» with\\ space\";\n"
                            "\"两行\" = \"one\\\ntwo\";\n"
                            "\"短\" = \"\\u12G \\x\";\n"
                            "\"孤\" = \"\\uD83D!\";\n"
                            "\"打开\" = \"Open…\";\n";
    const StringsTable table = parsedTable(file);
    // A repeated key keeps its first position and takes its last value: 保存 stays ahead of 打开
    // although "Store" comes after "Open" in the file.
    const std::vector<StringsEntry> expected{
        {QStringLiteral("保存"), QStringLiteral("Store")},
        {QStringLiteral("打开"), QStringLiteral("Open…")},
        {QStringLiteral("引号"), QStringLiteral("«quoted» with space")},
        {QStringLiteral("两行"), QStringLiteral("one\ntwo")},
        {QStringLiteral("短"), QStringLiteral("u12G x")},
        {QStringLiteral("孤"), QStringLiteral("\uFFFD!")},
    };
    EXPECT_EQ(table.entries, expected);
    EXPECT_EQ(table.repeatedKeyLines, (std::vector<qsizetype>{4, 10}));
    EXPECT_EQ(table.unknownEscapeLines, (std::vector<qsizetype>{5, 6, 8, 9}));
}

struct UnreadableTable {
    const char* name;
    QByteArray file;
    qsizetype line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UnreadableTable; without it a failing case would be printed as raw bytes.
void PrintTo(const UnreadableTable& c, std::ostream* os)
{
    *os << c.name;
}

class StringsFileUnreadable : public ::testing::TestWithParam<UnreadableTable> {};

TEST_P(StringsFileUnreadable, IsRefusedWithItsLine)
{
    const auto parsed = parseStringsFile(GetParam().file);
    const auto* error = std::get_if<StringsFileError>(&parsed);
    // Fatal, because the checks below dereference the pointer.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, GetParam().line) << error->reason.toStdString();
    EXPECT_FALSE(error->reason.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringsFileUnreadable,
    ::testing::Values(UnreadableTable{"MissingSemicolon", "\"a\" = \"b\"", 1},
                      UnreadableTable{"MissingEqualsSign", "\"a\" \"b\";", 1},
                      UnreadableTable{"UnquotedValue", "\"a\" = \"b\";\n\"c\" = d;", 2},
                      UnreadableTable{"UnquotedKey", "a = \"b\";", 1},
                      UnreadableTable{"KeyWithoutValue", "\"a\";", 1},
                      UnreadableTable{"UnterminatedString", "\"a\" = \"b", 1},
                      UnreadableTable{"EscapedClosingQuoteLeavesItOpen", "\"a\" = \"b\\\";", 1},
                      UnreadableTable{"BackslashAtTheEnd", "\n\"a\" = \"b\\", 2},
                      UnreadableTable{"UnterminatedComment", "\n/* open comment\n\"a\" = \"b\";", 2},
                      UnreadableTable{"StraySemicolon", "\"a\" = \"b\"; ;", 1},
                      UnreadableTable{"InvalidUtf8", "\"a\" = \"\xC3\x28\";", 0}),
    [](const ::testing::TestParamInfo<UnreadableTable>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::L10n
