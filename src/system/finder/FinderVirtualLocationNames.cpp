/*
 * Builds a table from the localised names of three places to the places themselves. The languages
 * come from the file manager's own preferences or else from the system; they are matched to its
 * bundle's localizations, and each match is opened to look the names up. The read happens on the
 * first call of table and its result is kept, so a later language change is not seen by the same
 * object.
 */
#include "system/finder/FinderVirtualLocationNames.h"

#include "platform/FinderScripting.h"

#include <QVariant>

#include <set>

namespace sorvan {

namespace {

struct SourceRow {
    FinderVirtualLocation location;
    const char* key;
    const char* table;
};

constexpr SourceRow sourceRows[] = {
    {FinderVirtualLocation::recents, "NE91", "LocalizableMerged"},
    {FinderVirtualLocation::shared, "SD11.4", "LocalizableMerged"},
    {FinderVirtualLocation::airDrop, "AirDrop", "Localizable"},
};

const QString languagesKey = QStringLiteral("AppleLanguages");
const QString english = QStringLiteral("en");

// A list of texts, and nothing else, counts.
std::optional<QStringList> textList(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    // One element that is not a text rejects the whole list, while an empty list passes.
    QStringList texts;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        texts << element.toString();
    }
    return texts;
}

// Falls back to the system's languages when the suite or the stored value is absent or is no list
// of texts. A stored empty list still wins over them.
QStringList fileManagerLanguages(const platform::UserDefaultsSuites& suites,
                                 const platform::PreferredLanguages& systemLanguages)
{
    if (const std::shared_ptr<const platform::UserDefaults> suite = suites.suite(platform::FinderScripting::bundleIdentifier)) {
        if (const std::optional<QVariant> stored = suite->object(languagesKey)) {
            if (std::optional<QStringList> languages = textList(*stored))
                return *languages;
        }
    }
    return systemLanguages.preferredLanguages();
}

} // namespace

FinderVirtualLocationTable readFinderVirtualLocationNames(const platform::ApplicationBundles& bundles,
                                                          const platform::UserDefaultsSuites& suites,
                                                          const platform::PreferredLanguages& systemLanguages)
{
    const std::shared_ptr<const platform::ApplicationBundle> fileManager =
        bundles.bundle(platform::FinderScripting::bundlePath);
    // The empty table counts as a finished read, so table keeps it and does not try again.
    if (!fileManager)
        return {};
    const QStringList chosen =
        platform::preferredLocalizations(fileManager->localizations(), fileManagerLanguages(suites, systemLanguages));
    std::set<QString> localizations(chosen.begin(), chosen.end());
    // English is looked up whatever the languages are; the set drops the duplicate when it was
    // already chosen.
    localizations.insert(english);

    FinderVirtualLocationTable table;
    for (const QString& localization : localizations) {
        const std::optional<QString> path = fileManager->pathForResource(localization, QStringLiteral("lproj"));
        if (!path)
            continue;
        // Opening the lproj folder as a bundle of its own lets each localization be asked
        // separately.
        const std::shared_ptr<const platform::ApplicationBundle> strings = bundles.bundle(*path);
        if (!strings)
            continue;
        for (const SourceRow& row : sourceRows) {
            const QString key = QString::fromLatin1(row.key);
            const QString text = strings->localizedString(key, QString::fromLatin1(row.table));
            // A lookup that finds nothing gives the key back, so a text equal to its key, such as
            // NE91, is dropped. AirDrop is exempt because its key is also a real name. When two
            // lookups give the same text, the later one wins.
            if (text != key || row.location == FinderVirtualLocation::airDrop)
                table[text] = row.location;
        }
    }
    return table;
}

FinderVirtualLocationNames::FinderVirtualLocationNames(std::shared_ptr<const platform::ApplicationBundles> bundles,
                                                       std::shared_ptr<const platform::UserDefaultsSuites> suites,
                                                       std::shared_ptr<const platform::PreferredLanguages> systemLanguages)
    : bundles_(std::move(bundles))
    , suites_(std::move(suites))
    , systemLanguages_(std::move(systemLanguages))
{
}

const FinderVirtualLocationTable& FinderVirtualLocationNames::table() const
{
    // Threads that arrive together wait for one read. If it throws, the next call tries again.
    std::call_once(read_, [this] { table_ = readFinderVirtualLocationNames(*bundles_, *suites_, *systemLanguages_); });
    return table_;
}

} // namespace sorvan
