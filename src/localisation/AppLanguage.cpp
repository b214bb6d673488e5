#include "localisation/AppLanguage.h"

#include "foundation/RawValueTable.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"

namespace sorvan {

namespace {

// The codes are stored in the user's preferences.
constexpr auto codes = rawValueTable<AppLanguage>({
    {AppLanguage::system, "system"},
    {AppLanguage::simplifiedChinese, "zh-Hans"},
    {AppLanguage::traditionalChinese, "zh-Hant"},
    {AppLanguage::english, "en"},
    {AppLanguage::japanese, "ja"},
    {AppLanguage::korean, "ko"},
    {AppLanguage::german, "de"},
    {AppLanguage::french, "fr"},
    {AppLanguage::spanish, "es"},
    {AppLanguage::brazilianPortuguese, "pt-BR"},
    {AppLanguage::italian, "it"},
});
static_assert(codes.values() == allAppLanguages);

} // namespace

QString code(AppLanguage language)
{
    return codes.rawValue(language);
}

std::optional<AppLanguage> appLanguageFromCode(QStringView text)
{
    return codes.value(text);
}

QString displayName(AppLanguage language, AppLanguage languageInEffect)
{
    switch (language) {
    case AppLanguage::system: return L10n::localizedString(QStringLiteral("跟随系统"), {}, languageInEffect);
    case AppLanguage::simplifiedChinese: return QStringLiteral("简体中文"); // not a text key: its own name in every language
    case AppLanguage::traditionalChinese: return QStringLiteral("繁體中文"); // not a text key: its own name in every language
    case AppLanguage::english: return QStringLiteral("English");
    case AppLanguage::japanese: return QStringLiteral("日本語"); // not a text key: its own name in every language
    case AppLanguage::korean: return QStringLiteral("한국어"); // not a text key: its own name in every language
    case AppLanguage::german: return QStringLiteral("Deutsch");
    case AppLanguage::french: return QStringLiteral("Français");
    case AppLanguage::spanish: return QStringLiteral("Español");
    case AppLanguage::brazilianPortuguese: return QStringLiteral("Português (Brasil)");
    case AppLanguage::italian: return QStringLiteral("Italiano");
    }
    return {};
}

QString displayName(AppLanguage language)
{
    if (language != AppLanguage::system)
        return displayName(language, AppLanguage::english);
    return displayName(language, Localization::shared().resolved());
}

} // namespace sorvan
