/*
 * Chooses between a text's two count forms by language: a switch holds the rule for numbers, and
 * the overload for written counts parses the text and defers to it.
 */
#include "localisation/PluralRules.h"

namespace sorvan::L10n {

bool takesOneForm(AppLanguage language, long long number)
{
    switch (language) {
    case AppLanguage::english:
    case AppLanguage::german:
    case AppLanguage::spanish:
    case AppLanguage::italian:
        return number == 1;
    // Zero is counted as one thing there too.
    case AppLanguage::french:
    case AppLanguage::brazilianPortuguese:
        return number == 0 || number == 1;
    case AppLanguage::system:
    case AppLanguage::simplifiedChinese:
    case AppLanguage::traditionalChinese:
    case AppLanguage::japanese:
    case AppLanguage::korean:
        return false;
    }
    return false;
}

bool takesOneForm(AppLanguage language, const QString& number)
{
    bool whole = false;
    const long long value = number.toLongLong(&whole);
    // The flag must be tested first: a failed conversion yields 0, which French and Brazilian
    // Portuguese would take as one thing.
    return whole && takesOneForm(language, value);
}

} // namespace sorvan::L10n
