#include "localisation/SeparatedList.h"

#include <QLocale>

namespace sorvan::L10n {

QString separatedList(const QStringList& items, AppLanguage language)
{
    // The locale data knows each language's separators and its word before the last item.
    const QLocale locale = language == AppLanguage::system ? QLocale::system() : QLocale(code(language));
    return locale.createSeparatedList(items);
}

} // namespace sorvan::L10n
