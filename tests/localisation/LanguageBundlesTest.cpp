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
    ResourceDirectory() { EXPECT_TRUE(directory_.isValid()); }

    void addTable(const QString& languageCode, const QByteArray& contents)
    {
        const QString bundle = directory_.filePath(languageCode + QStringLiteral(".lproj"));
        ASSERT_TRUE(QDir().mkpath(bundle));
        QFile file(bundle + QStringLiteral("/Localizable.strings"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void addEmptyDirectory(const QString& languageCode)
    {
        ASSERT_TRUE(QDir().mkpath(directory_.filePath(languageCode + QStringLiteral(".lproj"))));
    }
    LanguageBundles load() const { return LanguageBundles::load(directory_.path()); }

private:
    QTemporaryDir directory_;
};

const QByteArray englishTable = "\"问候 %1$@\" = \"Hello %1$@\";\n\"只有英文\" = \"English only\";\n"
                                "\"顺序 %1$@ %2$@\" = \"Order %2$@ then %1$@\";\n";
const QByteArray frenchTable = "\"问候 %1$@\" = \"Bonjour %1$@\";\n";

TEST(LanguageBundles, ChoosesTheTableByLanguageWithEnglishForMissingDirectories)
{
    ResourceDirectory resources;
    resources.addTable(QStringLiteral("en"), englishTable);
    resources.addTable(QStringLiteral("fr"), frenchTable);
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

    const LanguageBundles none = LanguageBundles::load(QStringLiteral("/nonexistent/sorvan/resources"));
    EXPECT_EQ(none.localizedString(QStringLiteral("问候 %1$@"), {QStringLiteral("x")}, AppLanguage::english),
              QStringLiteral("问候 x"));
}

TEST(LanguageBundles, AMalformedTableCountsAsMissingAndIsLoggedOnce)
{
    ResourceDirectory resources;
    resources.addTable(QStringLiteral("en"), englishTable);
    resources.addTable(QStringLiteral("fr"), "\"问候 %1$@\" = \"Bonjour %1$@\"\n\"x\" = \"y\";");

    LogCapture capture;
    const LanguageBundles bundles = resources.load();
    EXPECT_EQ(bundles.localizedString(QStringLiteral("问候 %1$@"), {QStringLiteral("x")}, AppLanguage::french),
              QStringLiteral("问候 x"));
    EXPECT_EQ(bundles.localizedString(QStringLiteral("问候 %1$@"), {QStringLiteral("x")}, AppLanguage::french),
              QStringLiteral("问候 x"));

    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().level, LogLevel::error);
    EXPECT_EQ(records.front().category, QStringLiteral("Localization"));
    EXPECT_TRUE(records.front().text.startsWith(QStringLiteral("event=stringTableMalformed path=")));
    EXPECT_TRUE(records.front().text.contains(QStringLiteral(" line=2 reason=")));
}

TEST(LanguageBundles, AGivenBundleIsUsedWhateverTheLanguage)
{
    ResourceDirectory resources;
    resources.addTable(QStringLiteral("fr"), frenchTable);
    const auto french = resources.load();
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
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++tables;
        const auto parsed = parseStringsFile(file.readAll());
        const auto* entries = std::get_if<std::vector<StringsEntry>>(&parsed);
        ASSERT_NE(entries, nullptr) << file.fileName().toStdString() << " line "
                                    << std::get<StringsFileError>(parsed).line;
        for (std::size_t index = 1; index < entries->size(); ++index) {
            EXPECT_LT((*entries)[index - 1].key, (*entries)[index].key)
                << file.fileName().toStdString() << ": keys out of order";
        }
    }
    EXPECT_GT(tables, 0);
    EXPECT_TRUE(QFile::exists(resources + QStringLiteral("/en.lproj/Localizable.strings")));
    EXPECT_TRUE(QFile::exists(resources + QStringLiteral("/zh-Hans.lproj/Localizable.strings")))
        << "without it Simplified Chinese would be served from the English table";
}

} // namespace
} // namespace sorvan::L10n
