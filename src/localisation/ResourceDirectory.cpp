/*
 * Locates the resource directory from an environment variable or, failing that, from the
 * executable's own path, checking that the directory exists before returning it.
 */
#include "localisation/ResourceDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sorvan::L10n {
namespace {

QString executableDirectory()
{
    // The fallback resolves the link to the real program file and drops the last path part:
    // "/opt/app/bin/tool" gives "/opt/app/bin".
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists Qt cannot tell; Linux can.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

QString findResourceDirectory()
{
    const QString configured = qEnvironmentVariable("SORVAN_RESOURCES_DIR");
    // A configured path that is no directory gives an empty result; the directory beside the
    // executable is not tried then.
    if (!configured.isEmpty())
        return QFileInfo(configured).isDir() ? QDir(configured).absolutePath() : QString();
    const QString executable = executableDirectory();
    if (executable.isEmpty())
        return {};
    const QString besideExecutable = QDir(executable).filePath(QStringLiteral("resources"));
    return QFileInfo(besideExecutable).isDir() ? besideExecutable : QString();
}

} // namespace sorvan::L10n
