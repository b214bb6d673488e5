#include "localisation/AppLanguage.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"

namespace sorvan {

QString code(AppLanguage language)
{
    switch (language) {
    case AppLanguage::system: return QStringLiteral("system");
    case AppLanguage::simplifiedChinese: return QStringLiteral("zh-Hans");
    case AppLanguage::traditionalChinese: return QStringLiteral("zh-Hant");
    case AppLanguage::english: return QStringLiteral("en");
    case AppLanguage::japanese: return QStringLiteral("ja");
    case AppLanguage::korean: return QStringLiteral("ko");
    case AppLanguage::german: return QStringLiteral("de");
    case AppLanguage::french: return QStringLiteral("fr");
    case AppLanguage::spanish: return QStringLiteral("es");
    case AppLanguage::brazilianPortuguese: return QStringLiteral("pt-BR");
    case AppLanguage::italian: return QStringLiteral("it");
    }
    return {};
}

std::optional<AppLanguage> appLanguageFromCode(QStringView text)
{
    for (const auto language : allAppLanguages) {
        if (text == code(language))
            return language;
    }
    return std::nullopt;
}

QString displayName(AppLanguage language, AppLanguage languageInEffect)
{
    switch (language) {
    case AppLanguage::system: return L10n::localizedString(QStringLiteral("跟随系统"), {}, languageInEffect);
    case AppLanguage::simplifiedChinese: return QStringLiteral("简体中文");
    case AppLanguage::traditionalChinese: return QStringLiteral("繁體中文");
    case AppLanguage::english: return QStringLiteral("English");
    case AppLanguage::japanese: return QStringLiteral("日本語");
    case AppLanguage::korean: return QStringLiteral("한국어");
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
