#include "localisation/StringsFile.h"

#include <gtest/gtest.h>

namespace sorvan::L10n {
namespace {

std::vector<StringsEntry> parsedEntries(const QByteArray& bytes)
{
    auto parsed = parseStringsFile(bytes);
    if (const auto* error = std::get_if<StringsFileError>(&parsed)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->reason.toStdString();
        return {};
    }
    return std::get<std::vector<StringsEntry>>(parsed);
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
    const std::vector<StringsEntry> expected{
        {QStringLiteral("跟随系统"), QStringLiteral("Follow System")},
        {QStringLiteral("屏幕 %1$@ · %2$@"), QStringLiteral("Screen %2$@ · %1$@")},
        {QStringLiteral("esc"), QString::fromUtf8("q\" b\\ n\n t\t r\r a' u\u00e9 U\u4E2D pair\U0001F600")},
        {QStringLiteral("multi\nline"), QString()},
        {QString(), QStringLiteral("empty key")},
    };
    EXPECT_EQ(parsedEntries(file), expected);
    EXPECT_TRUE(parsedEntries("").empty());
    EXPECT_TRUE(parsedEntries("  /* only a comment */ \n").empty());
}

TEST(StringsFile, RefusesAnythingMalformedWithItsLine)
{
    struct Case {
        QByteArray file;
        qsizetype line;
    };
    const Case cases[] = {
        {"\"a\" = \"b\"", 1},                      // missing semicolon
        {"\"a\" \"b\";", 1},                       // missing equals sign
        {"\"a\" = \"b\";\n\"c\" = d;", 2},          // unquoted value
        {"a = \"b\";", 1},                         // unquoted key
        {"\"a\";", 1},                             // key without value
        {"\"a\" = \"b", 1},                        // unterminated string
        {"\"a\" = \"b\\\";", 1},                   // escaped closing quote leaves it open
        {"\"a\" = \"\\x\";", 1},                   // unknown escape
        {"\"a\" = \"\\u12\";", 1},                 // short unicode escape
        {"\"a\" = \"\\uD83D\";", 1},                // unpaired surrogate
        {"\n/* open comment\n\"a\" = \"b\";", 2},  // unterminated comment
        {"\"a\" = \"b\";\n\"a\" = \"c\";", 2},       // repeated key
        {"\"a\" = \"b\"; ;", 1},                    // stray semicolon
        {"\"a\" = \"\xC3\x28\";", 0},               // invalid UTF-8
    };
    for (const auto& testCase : cases) {
        const auto parsed = parseStringsFile(testCase.file);
        const auto* error = std::get_if<StringsFileError>(&parsed);
        ASSERT_NE(error, nullptr) << testCase.file.toStdString();
        EXPECT_EQ(error->line, testCase.line) << testCase.file.toStdString() << ": " << error->reason.toStdString();
        EXPECT_FALSE(error->reason.isEmpty());
    }
}

} // namespace
} // namespace sorvan::L10n
