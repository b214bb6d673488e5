#include "app/program/HomeLock.h"
#include "app/program/ProgramHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace sorvan::test {
namespace {

class ProgramHomeTest : public ::testing::Test {
protected:
    QByteArray read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& path, const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
    QUrl workspace = QUrl::fromLocalFile(folder.filePath(QStringLiteral("home/Library/Application Support/Sorvan/")));
    QString catalog = folder.filePath(QStringLiteral("home/Library/Application Support/Sorvan/workspaces-v2.json"));
    json::Value seed = json::parse(R"({"schemaVersion": 2, "workspaces": []})");
};

TEST_F(ProgramHomeTest, AMissingHomeIsCreatedWithItsParents)
{
    const QString home = folder.filePath(QStringLiteral("a/b/home"));
    ProgramHome::prepare(home);
    EXPECT_TRUE(QFileInfo(home).isDir());
    ProgramHome::prepare(home);  // there already: nothing to do
    EXPECT_TRUE(QFileInfo(home).isDir());
}

TEST_F(ProgramHomeTest, AHomeThatCannotBeMadeIsAnError)
{
    write(folder.filePath(QStringLiteral("file")), "x");
    EXPECT_THROW(ProgramHome::prepare(folder.filePath(QStringLiteral("file/home"))), std::runtime_error);
}

TEST_F(ProgramHomeTest, TheSeedBecomesTheCatalogOfAnEmptyWorkspaceDirectory)
{
    EXPECT_TRUE(ProgramHome::seedSceneCatalog(workspace, seed));
    EXPECT_EQ(read(catalog), json::encodePretty(seed));
    EXPECT_FALSE(ProgramHome::seedSceneCatalog(workspace, json::parse("[]"))) << "seeded once";
    EXPECT_EQ(read(catalog), json::encodePretty(seed));
}

TEST_F(ProgramHomeTest, AnExistingCatalogIsNeverReplacedEvenOneThatDoesNotLoad)
{
    write(catalog, "{ not a catalog");
    EXPECT_FALSE(ProgramHome::seedSceneCatalog(workspace, seed));
    EXPECT_EQ(read(catalog), QByteArray("{ not a catalog"));
}

TEST_F(ProgramHomeTest, AWorkspaceDirectoryThatCannotBeMadeIsAnError)
{
    write(folder.filePath(QStringLiteral("home/Library")), "a file where the folder goes");
    EXPECT_THROW(ProgramHome::seedSceneCatalog(workspace, seed), std::runtime_error);
}

} // namespace
} // namespace sorvan::test
