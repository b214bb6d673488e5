#pragma once

#include "foundation/Json.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <stdexcept>

class QLockFile;

namespace sorvan {

// The simulated user's home as the program prepares it before launching. Each step throws
// std::runtime_error, naming the path, when the file system refuses it.
class ProgramHome {
public:
    // Another copy of Sorvan holds the home: two writers would each save their own catalog over
    // the other's. what() is the line the program ends with.
    class InUse : public std::runtime_error {
    public:
        explicit InUse(const QString& homePath);
    };

    // Makes this program the home's one writer for as long as the returned lock lives (the lock
    // file "Library/Application Support/Sorvan/sorvan.lock"; one left by a copy that died is
    // taken over). Throws InUse while another running copy holds it. A home where no lock file
    // can be made (a read-only home) yields no lock: nothing can be written there anyway.
    static std::unique_ptr<QLockFile> lock(const QString& homePath);
    // Creates the home folder, with its parents, when it is missing.
    static void prepare(const QString& homePath);
    // Writes `seed` as the Scene catalog of the workspace directory (created when missing)
    // when the directory holds no catalog file yet; true when it wrote one. An existing
    // catalog, valid or not, is never replaced. A catalog that is a link is written through it;
    // one that links into a missing folder fails, naming that folder.
    static bool seedSceneCatalog(const QUrl& workspaceDirectory, const json::Value& seed);
};

} // namespace sorvan
