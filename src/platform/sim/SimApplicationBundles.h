#pragma once

#include "platform/ApplicationBundle.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>

namespace sorvan::sim {

class SimDesktop;

// The string tables of one localisation: table name ("Localizable") to key to text.
using SimStringTables = std::map<QString, std::map<QString, QString>>;

// An application bundle of the simulated system: its localisations in the bundle's order,
// each with its string tables. A localisation listed without tables has an empty folder;
// one with tables but not listed is a folder the bundle does not report.
struct SimBundle {
    QStringList localizations;
    std::map<QString, SimStringTables> tables;  // by localisation
};

// The installed bundles of the simulated system, by path. A bundle at P keeps the folder of
// localisation L at "P/Contents/Resources/L.lproj", which opens as a bundle of its own.
// Without a bundle of its own at a path, the desktop's installed application there (or a
// running process's bundle outside the folders) opens with its identifier and information.
class SimApplicationBundles final : public platform::ApplicationBundles {
public:
    explicit SimApplicationBundles(std::shared_ptr<SimDesktop> desktop = nullptr) : desktop_(std::move(desktop)) {}

    void install(const QString& path, SimBundle bundle);
    void remove(const QString& path);

    std::shared_ptr<const platform::ApplicationBundle> bundle(const QString& path) const override;

    // The file manager's bundle as the simulated system ships it: Recents, Shared and AirDrop
    // named in English, Simplified and Traditional Chinese, Japanese, German and French.
    static SimBundle fileManagerBundle();

private:
    std::shared_ptr<const platform::ApplicationBundle> installedBundle(const QString& path) const;

    std::shared_ptr<SimDesktop> desktop_;
    mutable std::mutex mutex_;
    std::map<QString, SimBundle> bundles_;
};

} // namespace sorvan::sim
