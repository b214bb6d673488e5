#pragma once

#include <QString>
#include <QStringList>

namespace sorvan {

// The folders a path leads through, from the top down to the path itself, in its clean absolute
// form (a relative path from the folder the program is in): "/a//b/" gives "/a" and "/a/b", and
// "/" gives itself. Each folder's making or check goes one by one along it.
QStringList foldersDownTo(const QString& path);

} // namespace sorvan
