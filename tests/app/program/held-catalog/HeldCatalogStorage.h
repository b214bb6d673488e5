#pragma once

#include "repository/WorkspaceRepositoryStorage.h"

#include <memory>

namespace sorvan::test {

// The program's own catalog storage on a disk that hangs: a save whose bytes hold `held` (any
// save when it is empty) never returns, as a write to a disk that stopped answering; the others
// go through to `kept`. Its log lines "event=catalogSaveHeld" and "event=catalogSaveWritten"
// say which way each save went.
class HeldCatalogStorage final : public WorkspaceRepositoryStorage {
public:
    HeldCatalogStorage(std::unique_ptr<WorkspaceRepositoryStorage> kept, QByteArray held);

    QUrl fileURL() const override;
    std::optional<QByteArray> load() const override;
    void acceptLoaded() override;
    void save(const QByteArray& bytes) override;
    bool changedSinceLastAccess() const override;

private:
    std::unique_ptr<WorkspaceRepositoryStorage> kept_;
    QByteArray held_;
};

} // namespace sorvan::test
