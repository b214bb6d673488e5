#pragma once

#include "repository/WorkspaceRepositoryStorage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace sorvan {

// The catalog file "workspaces-v2.json" in the workspace directory.
class JSONWorkspaceRepositoryStorage final : public WorkspaceRepositoryStorage {
public:
    static constexpr const char* fileName = "workspaces-v2.json";

    explicit JSONWorkspaceRepositoryStorage(QUrl directoryURL) : directoryURL_(std::move(directoryURL)) {}

    // The user's data folder plus "Sorvan": where the program keeps its catalog.
    static QUrl defaultDirectoryURL();

    QUrl directoryURL() const { return directoryURL_; }
    QUrl fileURL() const override;
    // First removes temporary files that an interrupted save left beside the catalog (only
    // those: names of the catalog plus a dot and six letters or digits). Throws
    // WorkspaceFileError when the item is a directory or cannot be read.
    std::optional<QByteArray> load() const override;
    // Creates the directory (and its parents) when missing and syncs their parents, then
    // writes a temporary file beside the catalog, syncs it, renames it over the catalog and
    // syncs the directory, so a reader sees the old or the new file, never a part of one, and
    // the new one survives a power loss. On failure the old file is untouched and no
    // temporary file stays behind. Throws WorkspaceFileError.
    void save(const QByteArray& bytes) override;
    // A look at the file's identity (device, inode, size, modification time) first; only when
    // that differs are its bytes read and compared with those last loaded or saved.
    bool changedSinceLastAccess() const override;

private:
    struct Identity {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modifiedNanoseconds = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    // Nothing when no file is there.
    std::optional<Identity> identity() const;
    void remember(const QByteArray& bytes) const;

    QUrl directoryURL_;
    // What this storage last loaded or saved; nothing before the first access or without a file.
    mutable std::optional<Identity> knownIdentity_;
    mutable QByteArray knownBytes_;
};

} // namespace sorvan
