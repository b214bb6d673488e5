#include "foundation/FileWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QStringList>

namespace sorvan {

namespace {

// The folder itself when it exists, else its nearest existing ancestor, where its making shows.
QString nearestExistingFolder(const QString& folder)
{
    QFileInfo info(folder);
    while (!info.isDir()) {
        const QString parent = info.absolutePath();
        if (info.isRoot() || parent == info.absoluteFilePath())
            return {};
        info.setFile(parent);
    }
    return info.absoluteFilePath();
}

} // namespace

FileWatch::FileWatch(QString path, std::function<void()> onChange)
    : path_(std::move(path)), onChange_(std::move(onChange)), watcher_(std::make_unique<QFileSystemWatcher>())
{
    const auto changed = [this](const QString&) {
        rewatch();
        if (onChange_)
            onChange_();
    };
    QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, watcher_.get(), changed);
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), changed);
    rewatch();
}

FileWatch::~FileWatch() = default;

void FileWatch::rewatch()
{
    const QFileInfo file(path_);
    QStringList wanted;
    if (file.exists())
        wanted.append(file.absoluteFilePath());
    wanted.append(nearestExistingFolder(file.absolutePath()));
    // A link's target is replaced beside it, in its own folder.
    if (const QString target = file.canonicalFilePath(); !target.isEmpty())
        wanted.append(QFileInfo(target).absolutePath());
    const QStringList watchedFiles = watcher_->files();
    const QStringList watchedFolders = watcher_->directories();
    QSet<QString> watched(watchedFiles.begin(), watchedFiles.end());
    watched.unite(QSet<QString>(watchedFolders.begin(), watchedFolders.end()));
    QStringList missing;
    for (const QString& place : wanted) {
        if (!place.isEmpty() && !watched.contains(place) && !missing.contains(place))
            missing.append(place);
    }
    // A place that went away is left to the watcher, which drops what is removed.
    // What cannot be watched (a folder gone meanwhile) is tried again at the next change.
    if (!missing.isEmpty())
        static_cast<void>(watcher_->addPaths(missing));
}

} // namespace sorvan
