#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace sorvan {

// Where the repository's encoded catalog is read from and written to. Called only from the
// repository's executor.
class WorkspaceRepositoryStorage {
public:
    virtual ~WorkspaceRepositoryStorage() = default;

    // The catalog file; its path names the catalog in error texts.
    virtual QUrl fileURL() const = 0;
    // The file's bytes, or nothing when no item exists at fileURL. Throws an Error when the
    // item cannot be read.
    virtual std::optional<QByteArray> load() const = 0;
    // Takes what the last load read as the catalog this storage knows: called once those bytes
    // decoded. Bytes that did not decode are never known, so changedSinceLastAccess keeps
    // seeing the file as another writer's and no commit writes over it.
    virtual void acceptLoaded() {}
    // Makes `bytes` the new catalog file, whole or not at all. Throws an Error on failure.
    virtual void save(const QByteArray& bytes) = 0;
    // Whether another writer replaced or removed the file since this storage last accepted a
    // load or saved. A commit must not write over what it never read.
    virtual bool changedSinceLastAccess() const { return false; }
};

// Makes the storage of the catalog kept in `directory`, whose saves first run `saveGuard`
// (which throws WorkspaceFileError to refuse them).
using WorkspaceRepositoryStorageMaker = std::function<std::unique_ptr<WorkspaceRepositoryStorage>(
    const QUrl& directory, std::function<void()> saveGuard)>;

} // namespace sorvan
