#pragma once

#include "localisation/AppLanguage.h"
#include "localisation/Bundle.h"

#include <QStringList>

#include <map>
#include <memory>

namespace sorvan::L10n {

// The table directories found in one resource directory, by language. Languages whose
// directory is missing are absent; a lookup in such a language uses English instead, and
// without English the key itself. The fallback is per language, never per key.
class LanguageBundles {
public:
    LanguageBundles() = default;
    // Looks for "<code>.lproj" of every language but `system` in `resourceDirectory`.
    static LanguageBundles load(const QString& resourceDirectory);

    // The bundle a lookup in `language` uses, or null for none.
    const Bundle* bundleFor(AppLanguage language) const;

    QString localizedString(const QString& key, const QStringList& arguments, AppLanguage language) const;

private:
    std::map<AppLanguage, std::shared_ptr<const Bundle>> bundles_;
};

} // namespace sorvan::L10n
