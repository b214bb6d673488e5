/*
 * Sorts saves by their bytes: one without the held text goes on to the wrapped storage, and one
 * with it blocks its calling thread for good. Loading, accepting and the change check pass
 * straight through, so the program works on a real catalog up to that save.
 */
#include "HeldCatalogStorage.h"

#include "FilesKeeper.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace sorvan::test {

HeldCatalogStorage::HeldCatalogStorage(std::unique_ptr<WorkspaceRepositoryStorage> kept, QByteArray held,
                                       unsigned filesKeptSeconds)
    : kept_(std::move(kept))
    , held_(std::move(held))
    , filesKeptSeconds_(filesKeptSeconds)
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
    // contains() finds an empty text in anything, which is why an empty `held_` holds any save.
    if (!bytes.contains(held_)) {
        kept_->save(bytes);
        logNotice(lcWorkspaceRepository(), "event=catalogSaveWritten");
        return;
    }
    if (filesKeptSeconds_ > 0)
        logNotice(lcWorkspaceRepository(), "event=filesKept keeper=%1",
                  QString::number(keepFilesPastTheEnd(filesKeptSeconds_)));
    logNotice(lcWorkspaceRepository(), "event=catalogSaveHeld");
    // Nothing ever wakes it: the write hangs until the process ends.
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    // A spurious wakeup finds the predicate still false and goes back to waiting.
    never.wait(lock, [] { return false; });
}

bool HeldCatalogStorage::changedSinceLastAccess() const
{
    return kept_->changedSinceLastAccess();
}

} // namespace sorvan::test
