#include "HeldCatalogStorage.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace sorvan::test {

HeldCatalogStorage::HeldCatalogStorage(std::unique_ptr<WorkspaceRepositoryStorage> kept, QByteArray held)
    : kept_(std::move(kept))
    , held_(std::move(held))
{
}

QUrl HeldCatalogStorage::fileURL() const
{
    return kept_->fileURL();
}

std::optional<QByteArray> HeldCatalogStorage::load() const
{
    return kept_->load();
}

void HeldCatalogStorage::acceptLoaded()
{
    kept_->acceptLoaded();
}

void HeldCatalogStorage::save(const QByteArray& bytes)
{
    if (!bytes.contains(held_)) {
        kept_->save(bytes);
        logNotice(lcWorkspaceRepository(), "event=catalogSaveWritten");
        return;
    }
    logNotice(lcWorkspaceRepository(), "event=catalogSaveHeld");
    // Nothing ever wakes it: the write hangs until the process ends.
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    never.wait(lock, [] { return false; });
}

bool HeldCatalogStorage::changedSinceLastAccess() const
{
    return kept_->changedSinceLastAccess();
}

} // namespace sorvan::test
