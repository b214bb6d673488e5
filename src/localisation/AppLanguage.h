#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace sorvan {

// The languages the user can choose. Declaration order is the order of every list of
// languages: the settings picker, the table directories, the matching of system languages.
enum class AppLanguage {
    system,
    simplifiedChinese,
    traditionalChinese,
    english,
    japanese,
    korean,
    german,
    french,
    spanish,
    brazilianPortuguese,
    italian,
};

inline constexpr std::array<AppLanguage, 11> allAppLanguages{
    AppLanguage::system,  AppLanguage::simplifiedChinese, AppLanguage::traditionalChinese,
    AppLanguage::english, AppLanguage::japanese,          AppLanguage::korean,
    AppLanguage::german,  AppLanguage::french,            AppLanguage::spanish,
    AppLanguage::brazilianPortuguese, AppLanguage::italian,
};

// The fixed code of a language ("zh-Hans", "en", ...; "system" for the system choice).
QString code(AppLanguage language);

// The language whose code is exactly `text` (case-sensitive); none for any other text.
std::optional<AppLanguage> appLanguageFromCode(QStringView text);

// The name shown in the language picker. Concrete languages are named in their own
// language; `system` is the text "跟随系统" in `languageInEffect`.
QString displayName(AppLanguage language, AppLanguage languageInEffect);
// As above, in the language in effect of Localization::shared().
QString displayName(AppLanguage language);

} // namespace sorvan
