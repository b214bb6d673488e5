#pragma once

#include "foundation/Message.h"
#include "localisation/AppLanguage.h"

#include <QString>
#include <QStringList>

namespace sorvan {
class Error;
}

namespace sorvan::L10n {

class Bundle;
class LanguageBundles;

// The table directories of the program's resource directory, found once per process at the
// first lookup that needs them.
const LanguageBundles& bundles();

// The one text lookup: `key`'s entry in the table of `language` (or of `bundle` when one is
// given), English when the language has no table directory, the key itself without tables;
// then the positional placeholders are filled from `arguments`. Any thread; never fails.
QString localizedString(const QString& key, const QStringList& arguments, AppLanguage language,
                        const Bundle* bundle = nullptr);

// A message as display text in `language` (looked up in `bundle` when one is given), or in the
// language in effect of Localization::shared(). Resolve when showing, never earlier: the
// language may change. A counted message whose count takes the language's form for one thing
// shows the table's form for one thing, where the table has one.
QString text(const Message& message, AppLanguage language, const Bundle* bundle = nullptr);
QString text(const Message& message);

// An error's localised description as display text.
QString localizedDescription(const Error& error, AppLanguage language);
QString localizedDescription(const Error& error);

} // namespace sorvan::L10n
