#pragma once

#include "repository/WorkspaceRepositoryStorage.h"

#include <memory>

namespace sorvan::test {

// The program's own catalog storage on a disk that hangs: a save whose bytes hold `held` (any
// save when it is empty) never returns, as a write to a disk that stopped answering; the others
// go through to `kept`. Its log lines "event=catalogSaveHeld" and "event=catalogSaveWritten"
// say which way each save went. With `filesKeptSeconds`, a held save also keeps the process's
// files open past its end for that long (FilesKeeper), as its line "event=filesKept keeper=PID"
// says before the save's.
class HeldCatalogStorage final : public WorkspaceRepositoryStorage {
public:
    HeldCatalogStorage(std::unique_ptr<WorkspaceRepositoryStorage> kept, QByteArray held, unsigned filesKeptSeconds = 0);

    QUrl fileURL() const override;
    std::optional<QByteArray> load() const override;
    void acceptLoaded() override;
    void save(const QByteArray& bytes) override;
    bool changedSinceLastAccess() const override;

private:
    std::unique_ptr<WorkspaceRepositoryStorage> kept_;
    QByteArray held_;
    unsigned filesKeptSeconds_;
};

} // namespace sorvan::test
