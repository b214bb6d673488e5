/*
 * Picks an icon for a window's location by trying sources in a fixed order. A file URL is
 * compared, with links resolved, against the sidebar places; failing that, cloud storage gets the
 * item's own icon without a sidebar kind, and other items are examined to see whether they are
 * plain local folders. Without a usable file URL the virtual location decides. The examining step
 * shares a map of failures between calls, which decides whether a failed read is logged again.
 */
#include "system/finder/FinderLocationClassifier.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "system/finder/CaughtErrorSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <utility>
#include <vector>

namespace sorvan {

namespace {

struct SidebarCandidate {
    QString path;
    FinderSidebarIcon icon;
};

// Cleaning collapses doubled slashes, so the home "/" with "Desktop" gives "/Desktop" and not
// "//Desktop".
QString child(const QString& folder, const QString& relativePath)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + relativePath);
}

const QString cloudDocs = QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs");

// In the order the sidebar is matched: the first candidate that resolves to the target wins.
std::vector<SidebarCandidate> sidebarCandidates(const std::optional<QString>& home)
{
    std::vector<SidebarCandidate> candidates{
        {QStringLiteral("/Applications"), FinderSidebarIcon::applications},
        {QStringLiteral("/System/Applications"), FinderSidebarIcon::applications},
    };
    // With no home known, just the two system-wide application folders can match.
    if (!home)
        return candidates;
    const QString drive = child(*home, cloudDocs);
    candidates.insert(candidates.end(), {
                                            {QDir::cleanPath(*home), FinderSidebarIcon::home},
                                            {child(*home, QStringLiteral("Desktop")), FinderSidebarIcon::desktop},
                                            {child(*home, QStringLiteral("Documents")), FinderSidebarIcon::documents},
                                            {child(*home, QStringLiteral("Downloads")), FinderSidebarIcon::downloads},
                                            {child(*home, QStringLiteral("Applications")),
                                             FinderSidebarIcon::applications},
                                            {drive, FinderSidebarIcon::iCloud},
                                            {child(drive, QStringLiteral("Desktop")), FinderSidebarIcon::desktop},
                                            {child(drive, QStringLiteral("Documents")), FinderSidebarIcon::documents},
                                        });
    return candidates;
}

// Cloud providers' folders are classified without touching them: reading them can make the
// provider fetch or hang.
bool isUnderCloudStorage(const QString& path, const QString& home)
{
    const QString cloudStorage = child(home, QStringLiteral("Library/CloudStorage"));
    // The added slash keeps a sibling such as "Library/CloudStorageOld" from passing as a child.
    return path == cloudStorage || path.startsWith(cloudStorage + QLatin1Char('/'));
}

FinderLocationIcon virtualLocationIcon(std::optional<FinderVirtualLocation> location)
{
    // Neither a file URL nor a special place: the generic folder, with no sidebar image.
    if (!location)
        return {std::nullopt, FinderLocationIcon::Folder{}};
    switch (*location) {
    case FinderVirtualLocation::recents:
        return {FinderSidebarIcon::recents, FinderLocationIcon::SystemSymbol{QStringLiteral("clock")}};
    case FinderVirtualLocation::shared:
        return {FinderSidebarIcon::shared, FinderLocationIcon::SystemSymbol{QStringLiteral("folder.badge.person.crop")}};
    case FinderVirtualLocation::airDrop:
        return {FinderSidebarIcon::airDrop,
                FinderLocationIcon::SystemSymbol{QStringLiteral("dot.radiowaves.left.and.right")}};
    }
    return {std::nullopt, FinderLocationIcon::Folder{}};
}

bool isMissingItem(const NSErrorSnapshot& failure)
{
    // ENOTDIR counts as missing too: it means that a component before the last is not a folder, so
    // nothing can exist at that path.
    return failure.domain == QLatin1String("NSPOSIXErrorDomain") && (failure.code == ENOENT || failure.code == ENOTDIR);
}

} // namespace

// Walks up from the full path until a part exists, since canonicalFilePath is empty for a missing
// item, then appends the components it cut off. If "/tmp" links to "/private/tmp" and holds no
// "a", "/tmp/a/b" fails, "/tmp/a" fails, "/tmp" resolves, and the result is "/private/tmp/a/b".
QString resolvingSymlinksInPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    QString existing = path;
    QStringList missing;
    while (true) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty()) {
            missing.prepend(canonical);
            // When the existing part is "/", joining it with "a" gives "//a"; cleaning turns that
            // into "/a".
            return QDir::cleanPath(missing.join(QLatin1Char('/')));
        }
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        // Nothing is left to cut off, either in a relative path's first component or at the root,
        // so the input is returned unchanged and the loop ends.
        if (slash < 0 || existing == QStringLiteral("/"))
            return path;
        missing.prepend(existing.mid(slash + 1));
        // For "/a" the slash is at 0 and left(0) would be empty, so the root is named outright.
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
}

FinderLocationClassifier::FinderLocationClassifier(FinderResourceValueReader read) : read_(std::move(read)) {}

FinderLocationIcon FinderLocationClassifier::icon(const FinderMetadataState<FinderWindowLocation>& location,
                                                  std::optional<FinderVirtualLocation> virtualLocation,
                                                  const std::optional<QString>& accountHome)
{
    const FinderWindowLocation* known = location.value();
    const QUrl url = known ? QUrl(known->rawURLString, QUrl::StrictMode) : QUrl();
    // An unavailable location leaves an empty, invalid URL, so it takes the same way out as a
    // malformed or non-file one.
    if (!url.isValid() || !url.isLocalFile())
        return virtualLocationIcon(virtualLocation);

    // Removes a trailing slash and "." or ".." parts by text alone; the links are resolved
    // separately for the comparison, and the icon keeps the unresolved path.
    const QString standardizedPath = QDir::cleanPath(url.path(QUrl::FullyDecoded));
    const QUrl standardized = QUrl::fromLocalFile(standardizedPath);
    const QString target = resolvingSymlinksInPath(standardizedPath);
    for (const SidebarCandidate& candidate : sidebarCandidates(accountHome)) {
        // Both sides are resolved, so a Desktop folder that is a link matches whether the window
        // shows the link or its destination.
        if (resolvingSymlinksInPath(candidate.path) == target)
            return {candidate.icon, FinderLocationIcon::File{standardized}};
    }
    // Has to come before isLocalFolder, which would examine the item through the reader.
    if (accountHome && isUnderCloudStorage(standardizedPath, QDir::cleanPath(*accountHome)))
        return {std::nullopt, FinderLocationIcon::File{standardized}};
    const std::optional<FinderSidebarIcon> sidebar =
        isLocalFolder(standardized) ? std::optional(FinderSidebarIcon::folder) : std::nullopt;
    return {sidebar, FinderLocationIcon::File{standardized}};
}

bool FinderLocationClassifier::isLocalFolder(const QUrl& fileURL)
{
    FinderResourceValues values;
    try {
        values = read_(fileURL);
    } catch (...) {
        NSErrorSnapshot failure = caughtErrorSnapshot(std::current_exception());
        const auto known = metadataFailures_.constFind(fileURL);
        // The same failure as last time for this URL is already logged, so a redraw adds no line.
        if (known != metadataFailures_.cend() && *known == failure)
            return false;
        // A folder that is not there (deleted while its window stays open, or a place of the
        // simulated desktop with no file behind it) simply is no local folder; only a read that
        // could not examine an existing item is an error.
        if (isMissingItem(failure))
            logInfo(lcLocationIcon(), "Directory icon classification found no item path=%1: %2",
                    logPrivate(fileURL.path(QUrl::FullyDecoded)), failure.diagnosticText());
        else
            logError(lcLocationIcon(), "Directory icon classification failed path=%1: %2",
                     logPrivate(fileURL.path(QUrl::FullyDecoded)), failure.diagnosticText());
        // Replaces an earlier, different failure. An item that goes from missing to forbidden and
        // back to missing is therefore logged three times.
        metadataFailures_.insert(fileURL, std::move(failure));
        return false;
    }
    // Forgets the failure after a good read, so that the same one is logged anew if it returns.
    metadataFailures_.remove(fileURL);
    // An absent value equals neither true nor false, so whatever the reader could not tell makes
    // the answer false.
    return values.isDirectory == true && values.isPackage == false && values.isVolume == false
           && values.volumeIsLocal == true;
}

} // namespace sorvan
