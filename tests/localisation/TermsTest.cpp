// One word for one thing in each table: a reader who meets "Scene" in one text and another word
// in the next takes them for two things.
#include "localisation/AppLanguage.h"
#include "localisation/StringsFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace sorvan::L10n {
namespace {

struct TermsCase {
    AppLanguage language;
    // What every entry whose key names a Scene ("场景") says for it.
    QRegularExpression scene;
    // Other words for a thing the table already names with one word of its own.
    std::optional<QRegularExpression> otherWords;
};

std::vector<TermsCase> termsCases()
{
    const QRegularExpression scene(QStringLiteral("Scene"));
    const auto words = [](const char* pattern) { return QRegularExpression(QString::fromUtf8(pattern)); };
    return {
        // The default name is lower case ("scene 1"), as a person would write it.
        {AppLanguage::english, QRegularExpression(QStringLiteral("Scene"), QRegularExpression::CaseInsensitiveOption),
         std::nullopt},
        {AppLanguage::german, scene, words("Szene")},
        {AppLanguage::french, scene, words("[Ss]cène")},
        {AppLanguage::spanish, scene, words("[Ee]scena")},
        {AppLanguage::italian, scene, words("\\b[Ss]cena\\b")},
        {AppLanguage::brazilianPortuguese, scene, words("\\b[Cc]ena\\b")},
        {AppLanguage::korean, scene, words("장면")},
        // The applications are アプリ throughout, neither the English word nor the long form.
        {AppLanguage::japanese, scene, words("シーン|\\bApps?\\b|アプリケーション")},
    };
}

class Terms : public ::testing::TestWithParam<TermsCase> {};

TEST_P(Terms, TheTableNamesEachThingWithOneWord)
{
    const QString resources = qEnvironmentVariable("SORVAN_RESOURCES_DIR");
    if (resources.isEmpty())
        GTEST_SKIP() << "SORVAN_RESOURCES_DIR is not set";
    const TermsCase& terms = GetParam();
    const QString table = code(terms.language) + QStringLiteral(".lproj/Localizable.strings");
    QFile file(resources + QLatin1Char('/') + table);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << table.toStdString();
    const auto parsed = parseStringsFile(file.readAll());
    ASSERT_TRUE(std::holds_alternative<StringsTable>(parsed)) << table.toStdString() << " does not parse";

    for (const auto& entry : std::get<StringsTable>(parsed).entries) {
        if (entry.key.contains(QStringLiteral("场景")) && !terms.scene.match(entry.value).hasMatch())
            ADD_FAILURE() << table.toStdString() << ": " << entry.value.toStdString()
                          << " names a Scene with another word";
        if (!terms.otherWords)
            continue;
        const QRegularExpressionMatch other = terms.otherWords->match(entry.value);
        if (other.hasMatch())
            ADD_FAILURE() << table.toStdString() << ": " << entry.value.toStdString() << " says \""
                          << other.captured().toStdString() << "\" for a thing the table names otherwise";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTableButTheChineseOnes, Terms, ::testing::ValuesIn(termsCases()),
                         [](const auto& info) {
                             QString name = code(info.param.language);
                             return name.remove(u'-').toStdString();
                         });

} // namespace
} // namespace sorvan::L10n
