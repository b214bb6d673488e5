/*
 * Writes small string tables into a temporary directory, loads them as LanguageBundles and checks
 * which text a lookup yields and what loading logs. Tables must be written before load() is
 * called, and a LogCapture must exist before it too, so that its records include those of loading.
 * The fallback under test depends on the language's directory, not on the single key: a missing
 * directory leads to the English table, while a directory that exists is used alone. The last test
 * instead reads the real tables from a directory named by an environment variable.
 */
#include "foundation/LogCapture.h"
#include "localisation/LanguageBundles.h"
#include "localisation/L10n.h"
#include "localisation/StringsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace sorvan::L10n {
namespace {

// A resource directory holding only the tables a test writes.
class ResourceDirectory {
public:
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    ResourceDirectory() { EXPECT_TRUE(directory_.isValid()); }

    // A failed ASSERT in here leaves only this helper; the calling test is marked as failed but
    // runs on.
    void addTable(const QString& languageCode, const QByteArray& contents)
    {
        const QString bundle = directory_.filePath(languageCode + QStringLiteral(".lproj"));
        ASSERT_TRUE(QDir().mkpath(bundle));
        QFile file(bundle + QStringLiteral("/Localizable.strings"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes reach the disk at the latest when file is destroyed at the end of this
        // function, so a later load() sees the whole table.
        file.write(contents);
    }
    void addEmptyDirectory(const QString& languageCode)
    {
        ASSERT_TRUE(QDir().mkpath(directory_.filePath(languageCode + QStringLiteral(".lproj"))));
    }
    LanguageBundles load() const { return LanguageBundles::load(directory_.path()); }

private:
    // Removes the directory and its tables when the ResourceDirectory goes out of scope.
    QTemporaryDir directory_;
};

// The third entry swaps its placeholders, so a lookup with x and y must give "Order y then x":
// arguments follow their numbers, not their place in the text.
const QByteArray englishTable = "\"问候 %1$@\" = \"Hello %1$@\";\n\"只有英文\" = \"English only\";\n"
                                "\"顺序 %1$@ %2$@\" = \"Order %2$@ then %1$@\";\n";
const QByteArray frenchTable = "\"问候 %1$@\" = \"Bonjour %1$@\";\n";

TEST(LanguageBundles, ChoosesTheTableByLanguageWithEnglishForMissingDirectories)
{
    ResourceDirectory resources;
    resources.addTable(QStringLiteral("en"), englishTable);
    resources.addTable(QStringLiteral("fr"), frenchTable);
    // An existing de directory, even with no table in it, keeps German from falling back to
    // English. Without this line the German case below would expect "Hello 世界" instead of the
    // filled key.
    resources.addEmptyDirectory(QStringLiteral("de"));
    const LanguageBundles bundles = resources.load();
    const QStringList world{QStringLiteral("世界")};

    struct Case {
        AppLanguage language;
        const char* key;
        QStringList arguments;
        const char* expected;
    };
    const Case cases[] = {
        {AppLanguage::french, "问候 %1$@", world, "Bonjour 世界"},
        {AppLanguage::english, "问候 %1$@", world, "Hello 世界"},
        // No ja or zh-Hans directory: the English table serves them.
        {AppLanguage::japanese, "问候 %1$@", world, "Hello 世界"},
        {AppLanguage::simplifiedChinese, "问候 %1$@", world, "Hello 世界"},
        {AppLanguage::japanese, "顺序 %1$@ %2$@", {QStringLiteral("x"), QStringLiteral("y")}, "Order y then x"},
        // The French table lacks the key: the key shows, never the English text.
        {AppLanguage::french, "只有英文", {}, "只有英文"},
        // A directory without a table shows the keys, with their placeholders filled.
        {AppLanguage::german, "问候 %1$@", world, "问候 世界"},
        {AppLanguage::english, "", {}, ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(bundles.localizedString(QString::fromUtf8(testCase.key), testCase.arguments, testCase.language),
                  QString::fromUtf8(testCase.expected))
            << code(testCase.language).toStdString() << ": " << testCase.key;
    }
}

// With no en directory there is nothing to fall back to, so Japanese gets the key itself with its
// placeholder filled, while French still uses its own table.
TEST(LanguageBundles, WithoutEnglishTheKeyIsTheTemplate)
{
    ResourceDirectory resources;
    resources.addTable(QStringLiteral("fr"), frenchTable);
    const LanguageBundles bundles = resources.load();
    EXPECT_EQ(bundles.localizedString(QStringLiteral("问候 %1$@"), {QStringLiteral("x")}, AppLanguage::japanese),
              QStringLiteral("问候 x"));
    EXPECT_EQ(bundles.localizedString(QStringLiteral("问候 %1$@"), {QStringLiteral("x")}, AppLanguage::french),
              QStringLiteral("Bonjour x"));
    EXPECT_EQ(bundles.bundleFor(AppLanguage::english), nullptr);

    // A resource path that does not exist still yields a usable object: lookups return the filled
    // key, as with a missing English table.
    const LanguageBundles none = LanguageBundles::load(QStringLiteral("/nonexistent/sorvan/resources"));
    EXPECT_EQ(none.localizedString(QStringLiteral("问候 %1$@"), {QStringLiteral("x")}, AppLanguage::english),
              QStringLiteral("问候 x"));
}

TEST(LanguageBundles, AMalformedTableCountsAsMissingAndIsLoggedOnce)
{
    ResourceDirectory resources;
    resources.addTable(QStringLiteral("en"), englishTable);
    // The first entry lacks its semicolon. The parser notices this only at the next token, on the
    // second line, hence line=2 in the log record below.
    resources.addTable(QStringLiteral("fr"), "\"问候 %1$@\" = \"Bonjour %1$@\"\n\"x\" = \"y\";");

    LogCapture capture;
    const LanguageBundles bundles = resources.load();
    EXPECT_EQ(bundles.localizedString(QStringLiteral("问候 %1$@"), {QStringLiteral("x")}, AppLanguage::french),
              QStringLiteral("问候 x"));
    // Asks a second time so that the single record expected below shows that repeated lookups do
    // not log again.
    EXPECT_EQ(bundles.localizedString(QStringLiteral("问候 %1$@"), {QStringLiteral("x")}, AppLanguage::french),
              QStringLiteral("问候 x"));

    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().level, LogLevel::error);
    EXPECT_EQ(records.front().category, QStringLiteral("Localization"));
    EXPECT_TRUE(records.front().text.startsWith(QStringLiteral("event=stringTableMalformed path=")));
    EXPECT_TRUE(records.front().text.contains(QStringLiteral(" line=2 reason=")));
}

TEST(LanguageBundles, ATableWithRepeatedKeysAndOddEscapesIsUsedAndLoggedOnceByLine)
{
    ResourceDirectory resources;
    resources.addTable(QStringLiteral("en"), englishTable);
    resources.addTable(QStringLiteral("fr"), "\"问候 %1$@\" = \"Salut %1$@\";\n"
                                             "\"引号\" = \"\\«secret\\»\";\n"
                                             "\"问候 %1$@\" = \"Bonjour %1$@\";\n"
                                             "\"其他\" = \"Autre\\ texte\";\n");

    // Captures with LogPrivacy::reveal, so that the check below for leaked table contents looks at
    // unmasked text.
    LogCapture capture(LogPrivacy::reveal);
    const LanguageBundles bundles = resources.load();
    // Passes the same argument for every key; a text without placeholders ignores it.
    const auto french = [&](const char* key) {
        return bundles.localizedString(QString::fromUtf8(key), {QStringLiteral("x")}, AppLanguage::french);
    };
    EXPECT_EQ(french("问候 %1$@"), QStringLiteral("Bonjour x"));
    EXPECT_EQ(french("引号"), QStringLiteral("«secret»"));
    EXPECT_EQ(french("其他"), QStringLiteral("Autre texte"));
    EXPECT_EQ(french("问候 %1$@"), QStringLiteral("Bonjour x"));

    const auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, LogLevel::notice);
    EXPECT_EQ(records[0].category, QStringLiteral("Localization"));
    EXPECT_TRUE(records[0].text.startsWith(QStringLiteral("event=stringTableRepeatedKeys path=")));
    EXPECT_TRUE(records[0].text.endsWith(QStringLiteral(" count=1 lines=3")));
    EXPECT_TRUE(records[1].text.startsWith(QStringLiteral("event=stringTableUnknownEscapes path=")));
    EXPECT_TRUE(records[1].text.endsWith(QStringLiteral(" count=2 lines=2,4")));
    for (const auto& record : records) {
        // The records may give paths, counts and line numbers, but no key or value from the table.
        for (const char* text : {"secret", "Bonjour", "Salut", "问候", "Autre"})
            EXPECT_FALSE(record.text.contains(QString::fromUtf8(text))) << record.text.toStdString();
    }
}

TEST(LanguageBundles, AGivenBundleIsUsedWhateverTheLanguage)
{
    ResourceDirectory resources;
    resources.addTable(QStringLiteral("fr"), frenchTable);
    const auto french = resources.load();
    // The free function takes the bundle directly, so English is asked for here and the French
    // text still comes back, with no choice by language.
    EXPECT_EQ(localizedString(QStringLiteral("问候 %1$@"), {QStringLiteral("x")}, AppLanguage::english,
                              french.bundleFor(AppLanguage::french)),
              QStringLiteral("Bonjour x"));
}

TEST(ShippedStringTables, EveryTableParsesAndKeepsItsKeysSorted)
{
    const QString resources = qEnvironmentVariable("SORVAN_RESOURCES_DIR");
    if (resources.isEmpty())
        GTEST_SKIP() << "SORVAN_RESOURCES_DIR is not set";
    int tables = 0;
    for (const auto language : allAppLanguages) {
        if (language == AppLanguage::system)
            continue;
        QFile file(resources + QStringLiteral("/") + code(language) + QStringLiteral(".lproj/Localizable.strings"));
        // A language without a table is passed over rather than failed; the checks after the loop
        // name the two that must exist.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++tables;
        const auto parsed = parseStringsFile(file.readAll());
        const auto* table = std::get_if<StringsTable>(&parsed);
        // The message is evaluated only when the assertion fails, which is when parsed holds a
        // StringsFileError and std::get on it is valid.
        ASSERT_NE(table, nullptr) << file.fileName().toStdString() << " line "
                                  << std::get<StringsFileError>(parsed).line;
        // The reader forgives these in translators' tables; our own must not need it.
        EXPECT_TRUE(table->repeatedKeyLines.empty()) << file.fileName().toStdString();
        EXPECT_TRUE(table->unknownEscapeLines.empty()) << file.fileName().toStdString();
        const auto& entries = table->entries;
        for (std::size_t index = 1; index < entries.size(); ++index) {
            // Strictly less, so two equal neighbouring keys fail as well as keys out of order.
            EXPECT_LT(entries[index - 1].key, entries[index].key)
                << file.fileName().toStdString() << ": keys out of order";
        }
    }
    // Keeps the test from passing without having checked anything when the directory holds no
    // tables.
    EXPECT_GT(tables, 0);
    EXPECT_TRUE(QFile::exists(resources + QStringLiteral("/en.lproj/Localizable.strings")));
    EXPECT_TRUE(QFile::exists(resources + QStringLiteral("/zh-Hans.lproj/Localizable.strings")))
        << "without it Simplified Chinese would be served from the English table";
}

} // namespace
} // namespace sorvan::L10n
