#pragma once

#include "localisation/AppLanguage.h"

#include <QString>
#include <QStringList>

namespace sorvan::L10n {

// The items joined as the language writes a list in running text ("A, B and C", "A、B和C");
// the system's language for `system`. An empty list gives an empty text.
QString separatedList(const QStringList& items, AppLanguage language);

// Clauses (texts that are sentences of their own) joined as the language in effect joins them
// ("A; B" in English, "A；B" in Chinese), through the tables. An empty list gives an empty text.
QString clauses(const QStringList& items);

} // namespace sorvan::L10n
