/*
 * Loads the image of one sidebar icon kind, either by drawing a system symbol or by reading and
 * decoding an SVG file in the given folder. imageSource() decides which of the two applies. Each
 * failure leaves as an exception, so a returned image is one that was drawn or decoded.
 */
#include "system/finder/views/FinderSidebarImageLoader.h"

#include "localisation/ResourceDirectory.h"
#include "system/finder/FinderLocationIconErrors.h"
#include "system/finder/views/FinderLocationImages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace sorvan::views {

namespace {

// The whole file, or the C library's error: QFile would not tell which failure it met.
QByteArray readWholeFile(const QString& path)
{
    // The deleter closes the file on the throwing paths as well; unique_ptr does not call it when
    // fopen gave null.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(QFile::encodeName(path).constData(), "rb"),
                                                                &std::fclose);
    if (!file)
        throw finderPosixError(errno, QStringLiteral("open"));
    QByteArray bytes;
    char chunk[16384];
    // Cleared so that a value left by an earlier call is not reported as the read error; EIO takes
    // its place if the failing read sets none.
    errno = 0;
    // fread gives 0 both at the end of the file and on an error, so ferror has to tell them apart
    // after the loop.
    while (const std::size_t count = std::fread(chunk, 1, sizeof chunk, file.get()))
        bytes.append(chunk, static_cast<qsizetype>(count));
    if (std::ferror(file.get()))
        throw finderPosixError(errno != 0 ? errno : EIO, QStringLiteral("read"));
    return bytes;
}

} // namespace

const QString& coreTypesResourcesDirectory()
{
    // An empty result is kept too: the search is not repeated if it found no resources the first
    // time.
    static const QString directory = [] {
        const QString resources = L10n::findResourceDirectory();
        return resources.isEmpty() ? QString() : QDir(resources).filePath(QStringLiteral("icons"));
    }();
    return directory;
}

QImage loadSidebarImage(FinderSidebarIcon icon, const QString& resourcesDirectory)
{
    const FinderSidebarImageSource source = imageSource(icon);
    if (source.origin == FinderSidebarImageSource::Origin::systemSymbol) {
        if (std::optional<QImage> image = finderSymbolImage(source.name))
            return *image;
        throw finderSymbolUnavailableError(source.name);
    }
    // Without resources there is no file to read; a relative path would read the working folder.
    if (resourcesDirectory.isEmpty())
        throw finderPosixError(ENOENT, QStringLiteral("open"));
    const QString path = QDir(resourcesDirectory).filePath(source.name + QStringLiteral(".svg"));
    std::optional<QImage> image = decodeFinderLocationImage(readWholeFile(path));
    if (!image)
        throw finderUndecodableImageError(path);
    return *image;
}

} // namespace sorvan::views
