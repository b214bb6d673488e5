/*
 * Cuts a cleaned absolute path at each slash after the root's, so that a parent comes before its
 * child.
 */
#include "foundation/PathFolders.h"

#include <QDir>

namespace sorvan {

QStringList foldersDownTo(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList folders;
    // The search starts at 1 to skip the root slash: "/a/b" finds 2, giving "/a", then -1, giving
    // the whole path.
    for (qsizetype end = clean.indexOf(QLatin1Char('/'), 1);; end = clean.indexOf(QLatin1Char('/'), end + 1)) {
        folders.append(end < 0 ? clean : clean.left(end));
        if (end < 0)
            return folders;
    }
}

} // namespace sorvan
