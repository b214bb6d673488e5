/*
 * Holds the opened table directory of each language that has one and decides which of them serves
 * a lookup. load fills the map once; localizedString then asks bundleFor for the table.
 */
#include "localisation/LanguageBundles.h"

#include "localisation/PlaceholderSubstitution.h"

#include <QDir>

namespace sorvan::L10n {

LanguageBundles LanguageBundles::load(const QString& resourceDirectory)
{
    LanguageBundles result;
    // QDir takes an empty path as the current directory, so without this return the tables would
    // be sought wherever the process runs.
    if (resourceDirectory.isEmpty())
        return result;
    const QDir directory(resourceDirectory);
    for (const auto language : allAppLanguages) {
        if (language == AppLanguage::system)
            continue;
        // A directory without a readable table still gets an entry, so its language shows bare
        // keys and does not fall back to English.
        if (auto bundle = Bundle::open(directory.filePath(code(language) + QStringLiteral(".lproj"))))
            result.bundles_.emplace(language, std::move(bundle));
    }
    return result;
}

const Bundle* LanguageBundles::bundleFor(AppLanguage language) const
{
    if (const auto found = bundles_.find(language); found != bundles_.end())
        return found->second.get();
    if (const auto english = bundles_.find(AppLanguage::english); english != bundles_.end())
        return english->second.get();
    return nullptr;
}

QString LanguageBundles::localizedString(const QString& key, const QStringList& arguments, AppLanguage language) const
{
    const Bundle* bundle = bundleFor(language);
    // Without a bundle the key serves as the text, and its placeholders are still filled.
    return substitutePlaceholders(bundle ? bundle->localizedString(key) : key, arguments);
}

} // namespace sorvan::L10n
