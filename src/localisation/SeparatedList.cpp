#include "localisation/SeparatedList.h"

#include "localisation/L10n.h"

#include <QLocale>

namespace sorvan::L10n {

QString separatedList(const QStringList& items, AppLanguage language)
{
    // The locale data knows each language's separators and its word before the last item.
    const QLocale locale = language == AppLanguage::system ? QLocale::system() : QLocale(code(language));
    return locale.createSeparatedList(items);
}

QString clauses(const QStringList& items)
{
    if (items.isEmpty())
        return {};
    QString joined = items.front();
    for (qsizetype index = 1; index < items.size(); ++index)
        joined = text(Message(QStringLiteral("%1$@；%2$@"), {joined, items[index]}));
    return joined;
}

} // namespace sorvan::L10n
