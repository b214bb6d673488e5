// sorvan, its Scene catalog on a disk that hangs in a save whose bytes hold the text of
// SORVAN_HELD_CATALOG_TEXT (any save when it is unset): see HeldCatalogStorage.
#include "HeldCatalogStorage.h"

#include "app/program/ProgramMain.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <utility>

int main(int argc, char* argv[])
{
    using namespace sorvan;
    const QByteArray held = qgetenv("SORVAN_HELD_CATALOG_TEXT");
    return runSorvanProgram(argc, argv, [held](const QUrl& directory, std::function<void()> saveGuard) {
        return std::make_unique<test::HeldCatalogStorage>(
            std::make_unique<JSONWorkspaceRepositoryStorage>(directory, JSONWorkspaceRepositoryStorage::FileWriter{},
                                                             JSONWorkspaceRepositoryStorage::OpenedHook{},
                                                             std::move(saveGuard)),
            held);
    });
}
