#include "localisation/controller/LanguageController.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/PreferredLanguages.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan {
namespace {

// One language the user stores as a choice, and three texts as its reader must see them: a
// label, a message whose argument the translation places, and an error's what and why joined
// with the language's own punctuation.
struct Translated {
    const char* storedCode;
    AppLanguage language;
    const char* newScene;
    const char* deleteNotes;
    const char* joined;
};

void PrintTo(const Translated& c, std::ostream* os)
{
    *os << c.storedCode;
}

class TranslatedLookup : public ::testing::TestWithParam<Translated> {};

TEST_P(TranslatedLookup, TheStoredChoiceShowsItsLanguagesTextsNotTheKeys)
{
    if (qEnvironmentVariableIsEmpty("SORVAN_RESOURCES_DIR"))
        GTEST_SKIP() << "SORVAN_RESOURCES_DIR is not set";
    const Translated& c = GetParam();
    auto defaults = std::make_shared<platform::InMemoryUserDefaults>();
    defaults->set(LanguageController::appLanguageKey, QString::fromUtf8(c.storedCode));
    // The system prefers another language: the stored choice must win over it.
    auto system = std::make_shared<platform::InMemoryPreferredLanguages>(QStringList{QStringLiteral("zh-Hans-CN")});
    auto localization = std::make_shared<Localization>();
    const auto controller = LanguageController::create(localization, defaults, system, nullptr);
    ASSERT_EQ(localization->resolved(), c.language);

    const QString label = L10n::text(L10n::Message(QStringLiteral("新建 Scene")), localization->resolved());
    EXPECT_EQ(label.toStdString(), c.newScene);
    const L10n::Message question(QStringLiteral("删除 Scene「%1$@」？"), {QStringLiteral("Notes")});
    EXPECT_EQ(L10n::text(question, localization->resolved()).toStdString(), c.deleteNotes);
    const L10n::Message joined = L10n::message(QStringLiteral("Notes"), "：", QStringLiteral("gone"));
    EXPECT_EQ(L10n::text(joined, localization->resolved()).toStdString(), c.joined);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTranslatedLanguage, TranslatedLookup,
    ::testing::Values(
        Translated{"en", AppLanguage::english, "New Scene", "Delete Scene “Notes”?", "Notes: gone"},
        Translated{"de", AppLanguage::german, "Neue Scene", "Scene „Notes“ löschen?", "Notes: gone"},
        Translated{"es", AppLanguage::spanish, "Nueva Scene", "¿Eliminar la Scene “Notes”?", "Notes: gone"},
        Translated{"fr", AppLanguage::french, "Nouvelle Scene", "Supprimer la Scene « Notes » ?", "Notes : gone"},
        Translated{"it", AppLanguage::italian, "Nuova Scene", "Eliminare la Scene “Notes”?", "Notes: gone"},
        Translated{"pt-BR", AppLanguage::brazilianPortuguese, "Nova Scene", "Apagar a Scene “Notes”?", "Notes: gone"},
        Translated{"ja", AppLanguage::japanese, "新規 Scene", "Scene「Notes」を削除しますか？", "Notes：gone"},
        Translated{"ko", AppLanguage::korean, "새 Scene", "Scene ‘Notes’을(를) 삭제하시겠습니까?", "Notes: gone"},
        Translated{"zh-Hant", AppLanguage::traditionalChinese, "新增 Scene", "要刪除 Scene「Notes」嗎？", "Notes：gone"},
        // The keys are Simplified Chinese: its table may hold them as they stand.
        Translated{"zh-Hans", AppLanguage::simplifiedChinese, "新建 Scene", "删除 Scene「Notes」？", "Notes：gone"}),
    [](const auto& info) { return QString::fromUtf8(info.param.storedCode).remove(u'-').toStdString(); });

} // namespace
} // namespace sorvan
