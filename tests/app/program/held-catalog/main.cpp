// sorvan, its Scene catalog on a disk that hangs in a save whose bytes hold the text of
// SORVAN_HELD_CATALOG_TEXT (any save when it is unset): see HeldCatalogStorage. With
// SORVAN_HELD_FILES_SECONDS, that save also keeps the process's files open past its end for
// that many seconds (FilesKeeper); with SORVAN_HELD_LOG_TEXT, the log's disk stops answering
// too, in the first write whose lines hold that text (HeldLogSink).
#include "HeldCatalogStorage.h"
#include "HeldLogSink.h"

#include "app/program/ProgramMain.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <utility>

int main(int argc, char* argv[])
{
    using namespace sorvan;
    const QByteArray held = qgetenv("SORVAN_HELD_CATALOG_TEXT");
    const auto filesKept = static_cast<unsigned>(std::max(0, qEnvironmentVariableIntValue("SORVAN_HELD_FILES_SECONDS")));
    LogSinkWrapper log;
    if (qEnvironmentVariableIsSet("SORVAN_HELD_LOG_TEXT")) {
        log = [heldLog = qgetenv("SORVAN_HELD_LOG_TEXT")](std::unique_ptr<LogSink> file) -> std::unique_ptr<LogSink> {
            return std::make_unique<test::HeldLogSink>(std::move(file), heldLog);
        };
    }
    return runSorvanProgram(
        argc, argv,
        [held, filesKept](const QUrl& directory, std::function<void()> saveGuard) {
            return std::make_unique<test::HeldCatalogStorage>(
                std::make_unique<JSONWorkspaceRepositoryStorage>(directory, JSONWorkspaceRepositoryStorage::FileWriter{},
                                                                 JSONWorkspaceRepositoryStorage::OpenedHook{},
                                                                 std::move(saveGuard)),
                held, filesKept);
        },
        log);
}
