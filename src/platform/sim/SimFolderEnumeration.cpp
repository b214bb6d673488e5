/*
 * Answers what a folder holds by deriving the tree from the paths of the installed applications,
 * since no folders are stored. Each path below the folder is walked component by component, and
 * each step not yet listed becomes an item, so the listing is recursive and parents come before
 * their contents.
 */
#include "platform/sim/SimFolderEnumeration.h"

#include "platform/sim/SimDesktop.h"

#include <QDir>
#include <QStringList>

#include <set>

namespace sorvan::sim {

namespace {

bool isPackage(const QString& name)
{
    return name.endsWith(QLatin1String(".app"), Qt::CaseInsensitive);
}

} // namespace

std::optional<std::vector<QUrl>> SimFolderEnumeration::contentsOfFolder(const QUrl& folder) const
{
    const QString root = QDir::cleanPath(folder.toLocalFile());
    return desktop_->answer(
        QStringLiteral("NSFileManager.enumeratorAtURL"),
        [&](const SimDesktopState& state) -> std::optional<std::vector<QUrl>> {
            if (root.isEmpty())
                return std::nullopt;
            std::vector<QUrl> items;
            std::set<QString> listed;
            bool exists = false;
            // The closing slash keeps /Applications from matching /Applications2/A.app; the root
            // already ends in one.
            const QString prefix = root == QLatin1String("/") ? root : root + QLatin1Char('/');
            for (const SimInstalledApplication& app : state.desktop.installedApplications) {
                const QString path = QDir::cleanPath(app.path);
                if (!path.startsWith(prefix))
                    continue;
                // Set before hidden components are skipped: a folder whose only application lies
                // under .hidden exists and gives an empty list, not nullopt.
                exists = true;
                QString walked;
                // For /Applications, the path /Applications/Tools/A.app adds Tools, then
                // Tools/A.app; a later Tools/B.app adds only itself.
                for (const QString& component : path.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
                    if (component.startsWith(QLatin1Char('.')))
                        break;
                    walked += (walked.isEmpty() ? QString() : QStringLiteral("/")) + component;
                    if (listed.insert(walked).second)
                        items.push_back(QUrl::fromLocalFile(prefix + walked));
                    if (isPackage(component))
                        break;  // never into a package's contents
                }
            }
            if (!exists)
                return std::nullopt;
            return items;
        });
}

} // namespace sorvan::sim
