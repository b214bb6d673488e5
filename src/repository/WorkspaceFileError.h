#pragma once

#include "foundation/Error.h"

#include <QString>

namespace sorvan {

// A file system failure of the catalog storage, presented as the platform's file errors
// (the Cocoa domain and its file error codes), which is what failure details record.
class WorkspaceFileError final : public Error {
public:
    enum class Kind {
        // The file's lock is another's: another copy of Sorvan holds the home.
        lockingFailure = 255,
        noSuchFile = 4,
        readUnknown = 256,
        readNoPermission = 257,
        // A link that leads to no file: it loops, or into a folder that is not there.
        readNoSuchFile = 260,
        writeUnknown = 512,
        writeNoPermission = 513,
        writeOutOfSpace = 640,
    };

    // The file-not-found error as the platform makes it without further information.
    static WorkspaceFileError noSuchFile() { return WorkspaceFileError(Kind::noSuchFile, {}, {}); }
    // path: the item that failed (for noSuchFile, a folder a write found missing);
    // systemReason: the operating system's own text.
    WorkspaceFileError(Kind kind, QString path, QString systemReason);

    Kind kind() const { return kind_; }
    QString path() const { return path_; }
    QString systemReason() const { return systemReason_; }

    QString domain() const override;
    long long code() const override;
    L10n::Message localizedDescription() const override;

private:
    Kind kind_;
    QString path_;
    QString systemReason_;
};

} // namespace sorvan
