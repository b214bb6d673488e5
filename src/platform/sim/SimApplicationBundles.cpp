/*
 * Answers bundle look-ups by path from a map of installed bundles, falling back to the desktop's
 * applications. bundle() tries the exact path first, then reads the path as a localisation folder
 * of a mapped bundle, and hands a path of neither form to installedBundle(), which asks the
 * desktop. A caller reaches localised text in two steps: pathForResource() on an application's
 * bundle gives the path of a localisation folder, and bundle() on that path gives an object whose
 * localizedString() reads the tables. mutex_ guards the map, and the returned objects hold copies,
 * so a later remove() does not affect them.
 */
#include "platform/sim/SimApplicationBundles.h"

#include "platform/sim/SimDesktop.h"

#include <QDir>

#include <algorithm>

namespace sorvan::sim {

namespace {

// pathForResource() builds folder paths from this and the type below, and
// SimApplicationBundles::bundle() takes them apart with the same two constants, which keeps both
// sides in step.
const QString resourcesFolder = QStringLiteral("/Contents/Resources/");
const QString localisationType = QStringLiteral("lproj");

class ApplicationBundle final : public platform::ApplicationBundle {
public:
    ApplicationBundle(QString path, SimBundle bundle) : path_(std::move(path)), bundle_(std::move(bundle)) {}

    QStringList localizations() const override { return bundle_.localizations; }

    std::optional<QString> pathForResource(const QString& name, const QString& type) const override
    {
        // Decided by the tables, not by the reported localisations: an entry with no tables in it
        // still has a folder, while a listed name without an entry has none. For a bundle at
        // "/A.app" and the name "de" the result is "/A.app/Contents/Resources/de.lproj".
        if (type != localisationType || bundle_.tables.count(name) == 0)
            return std::nullopt;
        return path_ + resourcesFolder + name + QLatin1Char('.') + type;
    }

    // Strings of an application's own folder: none in the simulated bundles.
    QString localizedString(const QString& key, const QString&) const override { return key; }

private:
    QString path_;
    SimBundle bundle_;
};

// An installed application's bundle: an identifier (none when empty, as for a folder named
// like a bundle without an information dictionary) and whether it runs in the background only.
class InstalledBundle final : public platform::ApplicationBundle {
public:
    InstalledBundle(QString identifier, bool backgroundOnly) : identifier_(std::move(identifier)), backgroundOnly_(backgroundOnly) {}

    QStringList localizations() const override { return {}; }
    std::optional<QString> pathForResource(const QString&, const QString&) const override { return std::nullopt; }
    QString localizedString(const QString& key, const QString&) const override { return key; }
    std::optional<QString> bundleIdentifier() const override
    {
        return identifier_.isEmpty() ? std::nullopt : std::optional(identifier_);
    }
    std::optional<platform::Value> infoDictionaryValue(const QString& key) const override
    {
        // A foreground application gives no value rather than false, as if its dictionary lacked
        // the key, so callers must read no value as "not background only".
        if (key == QLatin1String("LSBackgroundOnly") && backgroundOnly_)
            return platform::Value::fromBoolean(true);
        return std::nullopt;
    }

private:
    QString identifier_;
    bool backgroundOnly_;
};

class LocalisationBundle final : public platform::ApplicationBundle {
public:
    explicit LocalisationBundle(SimStringTables tables) : tables_(std::move(tables)) {}

    QStringList localizations() const override { return {}; }
    std::optional<QString> pathForResource(const QString&, const QString&) const override { return std::nullopt; }

    QString localizedString(const QString& key, const QString& table) const override
    {
        // A missing table and a missing key both give the key back, so a caller can notice a
        // failed look-up by comparing the result with the key it passed.
        const auto found = tables_.find(table);
        if (found == tables_.end())
            return key;
        const auto entry = found->second.find(key);
        return entry == found->second.end() ? key : entry->second;
    }

private:
    SimStringTables tables_;
};

} // namespace

// Replaces a bundle already at the path. The path is stored as given, without cleaning, so
// "/A.app" and "/A.app/" are two different entries.
void SimApplicationBundles::install(const QString& path, SimBundle bundle)
{
    std::lock_guard lock(mutex_);
    bundles_[path] = std::move(bundle);
}

void SimApplicationBundles::remove(const QString& path)
{
    std::lock_guard lock(mutex_);
    bundles_.erase(path);
}

std::shared_ptr<const platform::ApplicationBundle> SimApplicationBundles::bundle(const QString& path) const
{
    std::lock_guard lock(mutex_);
    if (const auto found = bundles_.find(path); found != bundles_.end())
        return std::make_shared<ApplicationBundle>(path, found->second);
    // A localisation folder of an installed bundle.
    const QString suffix = QLatin1Char('.') + localisationType;
    // The last occurrence counts, so for a bundle nested in another one's resources the owner is
    // the inner bundle.
    const qsizetype resources = path.lastIndexOf(resourcesFolder);
    if (resources < 0 || !path.endsWith(suffix))
        return installedBundle(path);
    const auto owner = bundles_.find(path.left(resources));
    // A well-formed localisation path whose owner is not in the map opens nothing; the desktop is
    // not asked, since its applications carry no string tables.
    if (owner == bundles_.end())
        return nullptr;
    // For "/A.app/Contents/Resources/de.lproj" the owner is "/A.app", and cutting the folder in
    // front and ".lproj" behind leaves "de".
    const QString localisation = path.mid(resources + resourcesFolder.size()).chopped(suffix.size());
    const auto tables = owner->second.tables.find(localisation);
    if (tables == owner->second.tables.end())
        return nullptr;
    return std::make_shared<LocalisationBundle>(tables->second);
}

// Runs with mutex_ held by bundle(), so neither this method nor the function it passes to the
// desktop may call install(), remove() or bundle() on this object.
std::shared_ptr<const platform::ApplicationBundle> SimApplicationBundles::installedBundle(const QString& path) const
{
    if (!desktop_)
        return nullptr;
    const QString wanted = QDir::cleanPath(path);
    return desktop_->answer(QStringLiteral("NSBundle.bundleWithURL"),
                            [&](const SimDesktopState& state) -> std::shared_ptr<const platform::ApplicationBundle> {
                                const auto& installed = state.desktop.installedApplications;
                                const auto backgroundOnly = [&](const QString& identifier) {
                                    return std::any_of(installed.begin(), installed.end(), [&](const SimInstalledApplication& a) {
                                        return a.backgroundOnly && a.bundleIdentifier == identifier;
                                    });
                                };
                                // An installed application takes precedence over a process running
                                // from the same path. A plain file is there but is no bundle, so
                                // the search ends instead of going on to the processes.
                                if (const SimInstalledApplication* app = simInstalledAt(state.desktop, state.index, wanted)) {
                                    if (app->plainFile)
                                        return nullptr;
                                    return std::make_shared<InstalledBundle>(app->bundleIdentifier, app->backgroundOnly);
                                }
                                const SimDesktopIndex::Positions running = state.index.runningFrom(state.desktop, wanted);
                                if (running.empty())
                                    return nullptr;
                                // Several processes may run from one path; the first stands for
                                // them. A process is looked up among the installed applications by
                                // identifier to learn whether it is background only.
                                const SimProcess& process = state.desktop.processes[running.front()];
                                return std::make_shared<InstalledBundle>(process.bundleIdentifier,
                                                                         backgroundOnly(process.bundleIdentifier));
                            });
}

SimBundle SimApplicationBundles::fileManagerBundle()
{
    const auto names = [](const char* recents, const char* shared, const char* airDrop) {
        return SimStringTables{
            {QStringLiteral("LocalizableMerged"),
             {{QStringLiteral("NE91"), QString::fromUtf8(recents)}, {QStringLiteral("SD11.4"), QString::fromUtf8(shared)}}},
            {QStringLiteral("Localizable"), {{QStringLiteral("AirDrop"), QString::fromUtf8(airDrop)}}},
        };
    };
    SimBundle bundle;
    // This list is what localizations() reports, in this order, while folders are found through
    // the tables below. A language added to one has to be added to the other, or it is reported
    // without a folder or has a folder that is not reported.
    bundle.localizations = {QStringLiteral("en"),      QStringLiteral("zh_CN"), QStringLiteral("zh_TW"),
                            QStringLiteral("ja"),      QStringLiteral("de"),    QStringLiteral("fr")};
    bundle.tables = {
        {QStringLiteral("en"), names("Recents", "Shared", "AirDrop")},
        {QStringLiteral("zh_CN"), names("最近使用", "共享", "隔空投送")},
        {QStringLiteral("zh_TW"), names("最近項目", "共享", "AirDrop")},
        {QStringLiteral("ja"), names("最近の項目", "共有", "AirDrop")},
        {QStringLiteral("de"), names("Zuletzt benutzt", "Geteilt", "AirDrop")},
        {QStringLiteral("fr"), names("Récents", "Partagé", "AirDrop")},
    };
    return bundle;
}

} // namespace sorvan::sim
