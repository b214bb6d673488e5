#include "app/program/ProgramHome.h"

#include "foundation/AtomicFile.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace sorvan {

namespace {

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error(QStringLiteral("cannot create the folder %1").arg(path).toStdString());
}

} // namespace

void ProgramHome::prepare(const QString& homePath)
{
    makeFolder(homePath);
}

bool ProgramHome::seedSceneCatalog(const QUrl& workspaceDirectory, const json::Value& seed)
{
    const QString directory = workspaceDirectory.toLocalFile();
    const QString path = QDir(directory).filePath(QString::fromLatin1(JSONWorkspaceRepositoryStorage::fileName));
    if (QFileInfo::exists(path))
        return false;
    makeFolder(directory);
    if (const std::optional<AtomicFileFailure> failure = writeFileAtomically(path, json::encodePretty(seed)))
        throw std::runtime_error(
            QStringLiteral("cannot write the Scene catalog %1: %2").arg(path, failure->reason).toStdString());
    syncFolder(directory);
    return true;
}

} // namespace sorvan
