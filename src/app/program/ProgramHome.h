#pragma once

#include "foundation/Json.h"

#include <QString>
#include <QUrl>

namespace sorvan {

// The simulated user's home as the program prepares it before launching. Each step throws
// std::runtime_error, naming the path, when the file system refuses it.
class ProgramHome {
public:
    // Creates the home folder, with its parents, when it is missing.
    static void prepare(const QString& homePath);
    // Writes `seed` as the Scene catalog of the workspace directory (created when missing)
    // when the directory holds no catalog file yet; true when it wrote one. An existing
    // catalog, valid or not, is never replaced.
    static bool seedSceneCatalog(const QUrl& workspaceDirectory, const json::Value& seed);
};

} // namespace sorvan
