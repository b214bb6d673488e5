// The catalog, the preferences and the lock in a home may be symbolic links, into a synced folder
// or onto a drive: a save writes through the link and leaves it a link; a link into a folder that
// is not there (a drive not connected), or one that loops, fails the save and nothing is written
// anywhere.
#include "app/program/HomeLock.h"
#include "app/program/ProgramHome.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "platform/SettingsUserDefaults.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceFileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <variant>
#include <vector>
#include <ostream>
#include <stdexcept>

namespace sorvan::test {
namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// One file of the home and the change a save makes to it.
struct HomeFile {
    const char* name;
    QString relativePath;
    // Makes the change; false when the save failed.
    std::function<bool(const QString& path)> save;
    // Whether these bytes hold the change.
    std::function<bool(const QByteArray& bytes)> holdsChange;
};

const QByteArray catalogBytes = "{\"schemaVersion\": 2, \"linked\": true}";

const HomeFile catalog{
    "Catalog", QStringLiteral("Library/Application Support/Sorvan/workspaces-v2.json"),
    [](const QString& path) {
        try {
            JSONWorkspaceRepositoryStorage(QUrl::fromLocalFile(QFileInfo(path).absolutePath())).save(catalogBytes);
            return true;
        } catch (const WorkspaceFileError&) {
            return false;
        }
    },
    [](const QByteArray& bytes) { return bytes == catalogBytes; }};

const HomeFile preferences{
    "Preferences", QStringLiteral("Library/Preferences/com.sorvan.app.ini"),
    [](const QString& path) {
        const LogCapture log;
        platform::SettingsUserDefaults defaults(nullptr, path);
        defaults.set(QStringLiteral("appLanguage"), QStringLiteral("de"));
        defaults.flush();
        return log.texts(lcSettings()).filter(QStringLiteral("event=preferencesNotSaved")).isEmpty();
    },
    [](const QByteArray& bytes) { return bytes.contains("appLanguage=de"); }};

// The home's lock: taken through a link as the file it leads to; the kernel's lock writes nothing.
const HomeFile lock{"Lock", QStringLiteral("Library/Application Support/Sorvan/sorvan.lock"),
                    [](const QString& path) {
                        return std::holds_alternative<std::unique_ptr<HomeLock>>(HomeLock::take(path));
                    },
                    [](const QByteArray&) { return true; }};

enum class LinkTo { file, missingFileInAFolder, missingFolder, loop };

struct LinkCase {
    HomeFile file;
    LinkTo target;
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.file.name << "/" << static_cast<int>(c.target);
}

std::string caseName(const ::testing::TestParamInfo<LinkCase>& info)
{
    static const char* const targets[] = {"ToAFile", "ToAMissingFileInAFolder", "IntoAMissingFolder", "InALoop"};
    return std::string(info.param.file.name) + targets[static_cast<int>(info.param.target)];
}

class HomeFileLinks : public ::testing::TestWithParam<LinkCase> {
protected:
    QTemporaryDir folder;
};

TEST_P(HomeFileLinks, ASaveWritesThroughTheLinkOrFailsWritingNothing)
{
    const HomeFile& file = GetParam().file;
    const QString path = folder.filePath(QStringLiteral("home/") + file.relativePath);
    const QString linkFolder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().mkpath(linkFolder));
    const bool loop = GetParam().target == LinkTo::loop;
    const bool folderThere = GetParam().target != LinkTo::missingFolder && !loop;
    const QString targetFolder = folder.filePath(folderThere ? QStringLiteral("synced") : QStringLiteral("drive/synced"));
    const QString target = loop ? folder.filePath(QStringLiteral("loop")) : targetFolder + QStringLiteral("/shared-file");
    if (folderThere) {
        ASSERT_TRUE(QDir().mkpath(targetFolder));
    }
    if (loop) {
        ASSERT_TRUE(QFile::link(path, target));
    }
    if (GetParam().target == LinkTo::file) {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[General]\nkept=1\n");
    }
    ASSERT_TRUE(QFile::link(target, path));

    const bool saved = file.save(path);

    EXPECT_EQ(saved, folderThere);
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << "the link stays a link";
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    EXPECT_EQ(entriesOf(linkFolder), QStringList{QFileInfo(path).fileName()}) << "nothing left beside the link";
    if (folderThere) {
        EXPECT_TRUE(file.holdsChange(contents(target)));
        EXPECT_EQ(entriesOf(targetFolder), QStringList{QStringLiteral("shared-file")});
    } else {
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("drive"))));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HomeFileLinks,
                         ::testing::ValuesIn([] {
                             std::vector<LinkCase> cases;
                             for (const HomeFile& file : {catalog, preferences, lock}) {
                                 for (const LinkTo target : {LinkTo::file, LinkTo::missingFileInAFolder,
                                                             LinkTo::missingFolder, LinkTo::loop})
                                     cases.push_back({file, target});
                             }
                             return cases;
                         }()),
                         caseName);

// A new home's catalog, seeded from the setup file, is written through a link whose file is
// missing; through a link into a missing folder the start fails, naming the folder, and writes
// nothing.
TEST(HomeFileLinksSeeding, TheSeedIsWrittenThroughALinkOrFailsWritingNothing)
{
    QTemporaryDir folder;
    const QUrl workspace = QUrl::fromLocalFile(folder.filePath(QStringLiteral("home/Sorvan/")));
    const QString path = folder.filePath(QStringLiteral("home/Sorvan/workspaces-v2.json"));
    const json::Value seed = json::parse(R"({"schemaVersion": 2})");
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("home/Sorvan"))));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("synced"))));

    const QString missingFolder = folder.filePath(QStringLiteral("drive/synced"));
    ASSERT_TRUE(QFile::link(missingFolder + QStringLiteral("/scenes.json"), path));
    try {
        ProgramHome::seedSceneCatalog(workspace, seed);
        ADD_FAILURE() << "seeded into a missing folder";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(missingFolder)) << error.what();
    }
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("drive"))));
    EXPECT_EQ(entriesOf(folder.filePath(QStringLiteral("home/Sorvan"))), QStringList{QStringLiteral("workspaces-v2.json")});

    ASSERT_TRUE(QFile::remove(path));
    const QString target = folder.filePath(QStringLiteral("synced/scenes.json"));
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_TRUE(ProgramHome::seedSceneCatalog(workspace, seed));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(contents(target), json::encodePretty(seed));

    // A loop: the start ends in words naming the link and what to do, and nothing is written.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::remove(target));
    const QString other = folder.filePath(QStringLiteral("synced/other.json"));
    ASSERT_TRUE(QFile::link(other, path));
    ASSERT_TRUE(QFile::link(path, other));
    try {
        ProgramHome::seedSceneCatalog(workspace, seed);
        ADD_FAILURE() << "seeded through a loop";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write the Scene catalog " + QDir::toNativeSeparators(path).toStdString()
                      + ": it is a link that cannot be followed, as it leads round in a loop. Mend the link, or remove "
                        "it to start with the setup file's Scenes.");
    }
    EXPECT_EQ(entriesOf(folder.filePath(QStringLiteral("synced"))), QStringList{QStringLiteral("other.json")});
}

} // namespace
} // namespace sorvan::test
