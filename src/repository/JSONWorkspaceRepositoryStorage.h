#pragma once

#include "foundation/AtomicFile.h"
#include "repository/WorkspaceRepositoryStorage.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace sorvan {

// The catalog file "workspaces-v2.json" in the workspace directory.
class JSONWorkspaceRepositoryStorage final : public WorkspaceRepositoryStorage {
public:
    static constexpr const char* fileName = "workspaces-v2.json";

    // What replaces the file: writeFileAtomically, or in a test one that lets another writer
    // act around it.
    using FileWriter = std::function<std::optional<AtomicFileFailure>(const QString& path, const QByteArray& bytes,
                                                                      AtomicFileWritten* written)>;

    // What runs once a load has opened the catalog, before it reads it: in a test, another
    // writer that renames its file into place just then.
    using OpenedHook = std::function<void()>;

    // What runs before a save makes its directory or writes: throws WorkspaceFileError to refuse
    // the save (another copy of Sorvan took the home meanwhile).
    using SaveGuard = std::function<void()>;

    explicit JSONWorkspaceRepositoryStorage(QUrl directoryURL, FileWriter writer = {}, OpenedHook opened = {},
                                            SaveGuard guard = {});

    // The user's data folder plus "Sorvan": where the program keeps its catalog.
    static QUrl defaultDirectoryURL();

    QUrl directoryURL() const { return directoryURL_; }
    QUrl fileURL() const override;
    // First removes temporary files that an interrupted save left beside the catalog (only
    // those: the temporary files of its saves; not beside the file a
    // linked catalog leads to, which another copy may be saving). Throws WorkspaceFileError when the item is a directory or cannot be read. The
    // bytes are known only once accepted (acceptLoaded).
    std::optional<QByteArray> load() const override;
    void acceptLoaded() override;
    // Creates the directory (and its parents) when missing and syncs their parents, then
    // writes a temporary file beside the catalog, syncs it, renames it over the catalog and
    // syncs the directory, so a reader sees the old or the new file, never a part of one, and
    // the new one survives a power loss. A catalog that is a symbolic link is written through
    // it (writeFileAtomically). On failure the old file is untouched and no temporary file
    // stays behind. Throws WorkspaceFileError.
    void save(const QByteArray& bytes) override;
    // A look at the file's identity (device, inode, size, modification time) first; only when
    // that differs are its bytes read and compared with those last accepted or saved. A file it
    // knew that is gone counts as changed.
    bool changedSinceLastAccess() const override;

private:
    // Nothing when no file is there.
    std::optional<FileIdentity> identity() const;

    struct Version {
        std::optional<FileIdentity> identity;
        QByteArray bytes;
    };

    QUrl directoryURL_;
    FileWriter writer_;
    OpenedHook opened_;
    SaveGuard guard_;
    // What the last load read, until it is accepted or another load replaces it.
    mutable std::optional<Version> loaded_;
    // What this storage last accepted or saved; no identity before the first access or without
    // a file.
    mutable Version known_;
};

} // namespace sorvan
