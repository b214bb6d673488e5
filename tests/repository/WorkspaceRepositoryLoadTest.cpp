#include "RepositoryFixture.h"

#include "localisation/L10n.h"
#include "repository/WorkspaceRepositoryError.h"

#include <functional>

namespace sorvan {
namespace {

using namespace samples;

struct StartCase {
    const char* name;
    std::function<QByteArray()> file; // written as the catalog file unless null
    // The failure, given the file's path; null when the catalog loads.
    std::function<WorkspaceRepositoryError(const QString&)> failure;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray validFile()
{
    return WorkspaceRepository::encode(validCatalog().toJson());
}

QByteArray validFileWith(const std::function<void(json::Value&)>& change)
{
    json::Value value = validCatalog().toJson();
    change(value);
    return WorkspaceRepository::encode(value);
}

std::function<WorkspaceRepositoryError(const QString&)> unreadable(long long code)
{
    return [code](const QString& path) {
        return WorkspaceRepositoryError::readFailed(path, {QStringLiteral("NSCocoaErrorDomain"), code, {}});
    };
}

std::function<WorkspaceRepositoryError(const QString&)> fails(const WorkspaceRepositoryError& error)
{
    return [error](const QString&) { return error; };
}

// readFailed carries the platform's own description; the rest is compared exactly.
void expectSameFailure(const WorkspaceRepositoryError& actual, const WorkspaceRepositoryError& expected)
{
    const auto* read = std::get_if<WorkspaceRepositoryError::ReadFailed>(&actual.cases());
    const auto* expectedRead = std::get_if<WorkspaceRepositoryError::ReadFailed>(&expected.cases());
    if (read && expectedRead) {
        EXPECT_EQ(read->location, expectedRead->location);
        EXPECT_EQ(read->detail.domain, expectedRead->detail.domain);
        EXPECT_EQ(read->detail.code, expectedRead->detail.code);
    } else {
        EXPECT_EQ(actual, expected) << L10n::localizedDescription(actual).toStdString();
    }
}

class RepositoryStart : public RepositoryTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RepositoryStart, LoadsTheCatalogOrRefusesToStartLeavingTheFileAlone)
{
    const StartCase& c = GetParam();
    if (c.file)
        writeFile(c.file());
    const QByteArray before = readFile();
    try {
        const auto repository = open();
        ASSERT_FALSE(c.failure) << "started";
        const WorkspaceCatalogDocument expected = c.file ? validCatalog() : WorkspaceCatalogDocument::empty();
        EXPECT_EQ(run(repository->latestDocument()), expected);
    } catch (const WorkspaceRepositoryError& error) {
        ASSERT_TRUE(c.failure) << L10n::localizedDescription(error).toStdString();
        expectSameFailure(error, c.failure(filePath()));
    }
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(QFile::exists(filePath()), bool(c.file));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RepositoryStart,
    ::testing::Values(
        StartCase{"NoFile", nullptr, nullptr},
        StartCase{"ValidFile", validFile, nullptr},
        StartCase{"SchemaOneOfAnotherShape", [] { return QByteArray(R"({"schemaVersion": 1, "workspaces": {}})"); },
                  fails(WorkspaceRepositoryError::unsupportedSchema(1, 2))},
        StartCase{"SchemaThree", [] { return validFileWith([](json::Value& v) { v["schemaVersion"] = 3; }); },
                  fails(WorkspaceRepositoryError::unsupportedSchema(3, 2))},
        StartCase{"NoSchemaVersion", [] { return validFileWith([](json::Value& v) { v.erase("schemaVersion"); }); },
                  unreadable(4864)},
        StartCase{"NotJSON", [] { return QByteArray("schemaVersion: 2"); }, unreadable(4864)},
        StartCase{"NoJournal", [] { return validFileWith([](json::Value& v) { v.erase("migrationOperations"); }); },
                  unreadable(4864)},
        StartCase{"FractionalSecondDate",
                  [] {
                      return validFileWith(
                          [](json::Value& v) { v["workspaces"][0]["createdAt"] = "2024-01-01T00:00:00.5Z"; });
                  },
                  unreadable(4864)},
        StartCase{"DeeplyNested",
                  [] { return QByteArray(R"({"schemaVersion": 2, "x": )") + QByteArray(100000, '['); },
                  unreadable(4864)},
        StartCase{"DuplicateScenes",
                  [] {
                      return validFileWith(
                          [](json::Value& v) { v["workspaces"].push_back(v["workspaces"][0]); });
                  },
                  fails(WorkspaceRepositoryError::invalidDocument(
                      L10n::text(L10n::Message(QStringLiteral("存在重复的 Scene ID")))))},
        StartCase{"UnprovenCompletion",
                  [] {
                      return validFileWith([](json::Value& v) {
                          v["migrationOperations"][1]["finalVerification"]["viewpointPreserved"] = false;
                      });
                  },
                  fails(WorkspaceRepositoryError::migrationNeedsVerification(
                      uuid(42), L10n::text(L10n::Message(QStringLiteral("当前桌面或前台应用未确认保持")))))}));

TEST_F(RepositoryTest, ACatalogThatIsADirectoryCannotBeRead)
{
    ASSERT_TRUE(QDir().mkpath(filePath()));
    try {
        open();
        FAIL() << "started";
    } catch (const WorkspaceRepositoryError& error) {
        expectSameFailure(error, unreadable(256)(filePath()));
    }
}

TEST_F(RepositoryTest, WorkspaceGivesACopyOfTheSceneOrNothing)
{
    writeFile(validFile());
    const auto repository = open();
    EXPECT_EQ(run(repository->workspace(uuid(1))), fullDefinition());
    EXPECT_EQ(run(repository->workspace(uuid(2))), std::nullopt);
}

TEST_F(RepositoryTest, ReloadWithoutFileKeepsACatalogThatWasNeverCommitted)
{
    writeFile(encoded(WorkspaceCatalogDocument::empty()));
    const auto repository = open();
    ASSERT_TRUE(QFile::remove(filePath()));
    EXPECT_EQ(run(repository->reload()), WorkspaceCatalogDocument::empty());
    EXPECT_FALSE(QFile::exists(filePath()));
}

TEST_F(RepositoryTest, ReloadWithoutFileRefusesToForgetACommittedCatalog)
{
    writeFile(validFile());
    const auto repository = open();
    ASSERT_TRUE(QFile::remove(filePath()));
    try {
        run(repository->reload());
        FAIL() << "reloaded";
    } catch (const WorkspaceRepositoryError& error) {
        EXPECT_EQ(error, WorkspaceRepositoryError::readFailed(
                             filePath(), WorkspaceRepositoryFailureDetail::from(WorkspaceFileError::noSuchFile())));
        EXPECT_EQ(std::get<WorkspaceRepositoryError::ReadFailed>(error.cases()).detail.code, 4);
    }
    EXPECT_EQ(run(repository->latestDocument()), validCatalog());
}

TEST_F(RepositoryTest, ReloadTakesAValidFileAndKeepsTheCatalogWhenTheFileIsBroken)
{
    writeFile(encoded(WorkspaceCatalogDocument::empty()));
    const auto repository = open();

    writeFile(validFile());
    EXPECT_EQ(run(repository->reload()), validCatalog());

    writeFile(validFileWith([](json::Value& v) { v["workspaces"][0]["revision"] = 0; }));
    EXPECT_THROW(run(repository->reload()), WorkspaceRepositoryError);
    EXPECT_EQ(run(repository->latestDocument()), validCatalog());
}

} // namespace
} // namespace sorvan
