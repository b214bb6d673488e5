// What the program makes in a home is the person's alone (their Scenes, window titles,
// preferences and logs), under a umask that would give it to every user of the machine: every
// folder it makes 0700, every file 0600; a folder that was there keeps its mode.
#include "ProgramFixture.h"

#include "app/program/ProgramLog.h"
#include "app/root/AppDelegate.h"
#include "app/root/AppServices.h"
#include "foundation/testing/FileModes.h"
#include "platform/UserDefaults.h"
#include "repository/WorkspaceRepository.h"
#include "repository/WorkspaceRepositoryRequest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <sys/stat.h>

namespace sorvan::test {
namespace {

class ProgramHomeModes : public ProgramFixture {};

TEST_F(ProgramHomeModes, EverythingTheProgramMakesInTheHomeIsTheOwnersAlone)
{
    const sorvan::testing::ScopedUmask umask(0);
    const QDir root(folder.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("users")));
    ASSERT_EQ(::chmod(QFile::encodeName(root.filePath(QStringLiteral("users"))).constData(), 0755), 0);
    ProgramSetup setup = defaultSetup();
    setup.homePath = root.filePath(QStringLiteral("users/alice/home"));
    setup.userDefaults = {{QStringLiteral("windowPreviews"), false}};
    // Made before the program, as the executable makes it.
    const ProgramLog log(ProgramLog::pathIn(setup.homePath), false, nullptr);
    start(std::move(setup));

    // A save replaces the catalog by rename; the preferences are written off the main thread.
    const std::shared_ptr<WorkspaceRepository> repository = program->delegate()->services()->workspaceRepository();
    ASSERT_TRUE(repository);
    const WorkspaceCatalogDocument document = loop.runTask(repository->latestDocument());
    ASSERT_FALSE(document.workspaces.empty()) << "fixture: the setup seeds a Scene";
    const WorkspaceRepositoryRequest deletion{document.workspaces.front().workspaceID,
                                              document.workspaces.front().revision, QUuid::createUuid(),
                                              WorkspaceRepositoryRequest::Change::deleteWorkspace()};
    loop.runTask(repository->apply(deletion));
    program->delegate()->environment().userDefaults->flush();

    // Every item under the folder that was there, relative to it, and its mode.
    const std::map<std::string, std::string> expected{
        {"alice", "700"},
        {"alice/home", "700"},
        {"alice/home/Library", "700"},
        {"alice/home/Library/Application Support", "700"},
        {"alice/home/Library/Application Support/Sorvan", "700"},
        {"alice/home/Library/Application Support/Sorvan/sorvan.lock", "600"},
        {"alice/home/Library/Application Support/Sorvan/workspaces-v2.json", "600"},
        {"alice/home/Library/Logs", "700"},
        {"alice/home/Library/Logs/Sorvan", "700"},
        {"alice/home/Library/Logs/Sorvan/sorvan.log", "600"},
        {"alice/home/Library/Logs/Sorvan/window-notifications.jsonl", "600"},
        {"alice/home/Library/Preferences", "700"},
        {"alice/home/Library/Preferences/com.sorvan.Sorvan.ini", "600"},
    };
    const QDir users(root.filePath(QStringLiteral("users")));
    std::map<std::string, std::string> found;
    QDirIterator items(users.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QString item = items.next();
        found.emplace(users.relativeFilePath(item).toStdString(),
                      sorvan::testing::permissionsOf(item));
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(sorvan::testing::permissionsOf(users.path()), "755") << "a folder that was there keeps its mode";
}

} // namespace
} // namespace sorvan::test
