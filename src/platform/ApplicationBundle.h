#pragma once

#include "platform/Value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace sorvan::platform {

// Another application's bundle, or a folder of it opened as a bundle (a localisation's
// "<code>.lproj"), read as the platform reads bundles: its localisations, the paths of its
// resources and the entries of its string tables. Read-only; any thread.
class ApplicationBundle {
public:
    virtual ~ApplicationBundle() = default;

    // The localisations the bundle holds ("en", "zh_CN", "zh-Hans", ...); empty when it
    // reports none.
    virtual QStringList localizations() const = 0;
    // The path of the resource with the name and type ("en", "lproj"); nothing when the
    // bundle has no such resource.
    virtual std::optional<QString> pathForResource(const QString& name, const QString& type) const = 0;
    // The entry of `key` in the string table `table` (the file "<table>.strings"), or the key
    // itself when the table has no such entry or there is no such table.
    virtual QString localizedString(const QString& key, const QString& table) const = 0;
    // The bundle's identifier from its information dictionary; none when it has no
    // dictionary or the dictionary names none. A localisation folder has none.
    virtual std::optional<QString> bundleIdentifier() const { return std::nullopt; }
    // One value of the bundle's information dictionary ("LSBackgroundOnly"); none when absent.
    virtual std::optional<Value> infoDictionaryValue(const QString&) const { return std::nullopt; }
};

// Opening bundles by path.
class ApplicationBundles {
public:
    virtual ~ApplicationBundles() = default;

    // The bundle at the path, or null when there is none or it cannot be read.
    virtual std::shared_ptr<const ApplicationBundle> bundle(const QString& path) const = 0;
};

// The platform's choice among a bundle's localisations for a list of preferred languages,
// most preferred first: the localisation that best matches the first preferred language
// that any of them matches, as a one-element list; empty when none matches. Tags compare
// without regard to case or to "_" against "-"; a match needs the same language and no
// conflicting script (Chinese of mainland China and Singapore is written in Simplified
// characters, of Taiwan, Hong Kong and Macao in Traditional ones); the same region, then no
// region, win over another region; on a tie the localisation listed first wins.
QStringList preferredLocalizations(const QStringList& localizations, const QStringList& preferences);

} // namespace sorvan::platform
