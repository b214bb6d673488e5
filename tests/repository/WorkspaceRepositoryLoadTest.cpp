/*
 * Checks what the repository does with the catalog file when it starts and when it reloads. At
 * start a missing file means an empty catalog, a valid file is loaded, and a bad one makes opening
 * throw, log a single line and leave the file untouched. A reload follows a stricter rule: it
 * takes a valid file, but a broken or vanished one never replaces a committed catalog in memory.
 * The tables write their files through small helpers that start from the valid sample and damage
 * one thing.
 */
#include "RepositoryFixture.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "repository/WorkspaceRepositoryError.h"

#include <functional>

namespace sorvan {
namespace {

using namespace samples;

// A row with no failure expects a successful start. A row with a failure must also name a cause,
// which the test asserts before using it.
struct StartCase {
    const char* name;
    std::function<QByteArray()> file; // written as the catalog file unless null
    // The failure, given the file's path; null when the catalog loads.
    std::function<WorkspaceRepositoryError(const QString&)> failure;
    // What a person is told of the failure, and the one log line names.
    std::optional<WorkspaceCatalogReadFailure::Cause> cause = std::nullopt;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray validFile()
{
    return WorkspaceRepository::encode(validCatalog().toJson());
}

// Changes the JSON value before it is encoded, so the file stays well-formed text and fails for
// the one edited field and not for its syntax.
QByteArray validFileWith(const std::function<void(json::Value&)>& change)
{
    json::Value value = validCatalog().toJson();
    change(value);
    return WorkspaceRepository::encode(value);
}

// The description is left empty because expectSameFailure does not compare it; the path is filled
// in later, as it is known only inside the running test.
std::function<WorkspaceRepositoryError(const QString&)> unreadable(long long code)
{
    return [code](const QString& path) {
        return WorkspaceRepositoryError::readFailed(path, {QStringLiteral("NSCocoaErrorDomain"), code, {}});
    };
}

// Wraps an error that does not depend on the path, so it fits the same table column as unreadable.
std::function<WorkspaceRepositoryError(const QString&)> fails(const WorkspaceRepositoryError& error)
{
    return [error](const QString&) { return error; };
}

// readFailed carries the platform's own description; the rest is compared exactly.
void expectSameFailure(const WorkspaceRepositoryError& actual, const WorkspaceRepositoryError& expected)
{
    // get_if gives null when the error holds another case, so the partial comparison runs only if
    // both sides are read failures. If just one is, the full comparison below reports the
    // difference.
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

constexpr WorkspaceCatalogReadFailure::Cause damaged = WorkspaceCatalogReadFailure::Cause::damaged;
constexpr WorkspaceCatalogReadFailure::Cause newerVersion = WorkspaceCatalogReadFailure::Cause::newerVersion;

class RepositoryStart : public RepositoryTest, public ::testing::WithParamInterface<StartCase> {};

// One body serves both outcomes: a start that should have failed is caught by the assertion after
// open, and a failure that was not expected by the first assertion in the handler.
TEST_P(RepositoryStart, LoadsTheCatalogOrRefusesToStartLeavingTheFileAlone)
{
    const StartCase& c = GetParam();
    // A null function means that no file is written at all, which is a different case from the row
    // that writes an empty one.
    if (c.file)
        writeFile(c.file());
    const QByteArray before = readFile();
    // Has to exist before the repository is opened, because the line to be checked is logged
    // during opening.
    const LogCapture log;
    try {
        const auto repository = open();
        ASSERT_FALSE(c.failure) << "started";
        // Without a file the repository starts with the empty catalog instead of failing.
        const WorkspaceCatalogDocument expected = c.file ? validCatalog() : WorkspaceCatalogDocument::empty();
        EXPECT_EQ(run(repository->latestDocument()), expected);
        // A successful start writes nothing to this log category, so a line there can be taken as
        // a sign of trouble.
        const QStringList lines = log.texts(lcWorkspaceRepository());
        EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
    } catch (const WorkspaceRepositoryError& error) {
        ASSERT_TRUE(c.failure) << L10n::localizedDescription(error).toStdString();
        expectSameFailure(error, c.failure(filePath()));
        ASSERT_TRUE(c.cause) << "the table names the cause";
        // The cause is worked out from the error alone, and the log line below has to name the
        // same one.
        EXPECT_EQ(WorkspaceCatalogReadFailure::causeOf(error), *c.cause);
        // One line with a trace and the cause; the text of the error names the file, so it is private.
        const QStringList lines = log.texts(lcWorkspaceRepository());
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("event=catalogReadFailed trace="))) << lines[0].toStdString();
        // The spaces before the key and after the value make the match cover the whole value, so a
        // longer word that merely begins the same way does not pass.
        EXPECT_TRUE(lines[0].contains(QStringLiteral(" cause=") + toLogText(*c.cause) + u' ')) << lines[0].toStdString();
        EXPECT_FALSE(lines[0].contains(filePath())) << lines[0].toStdString();
    }
    EXPECT_EQ(readFile(), before);
    // Existence is checked besides the bytes, because a start without a file must not create one.
    EXPECT_EQ(QFile::exists(filePath()), bool(c.file));
}

// The two schema rows show that the version is judged before the rest: version 1 comes with an
// object where the list of Scenes belongs and is still reported as unsupported, not as unreadable.
// Only a version above the supported 2 counts as newerVersion; version 1 is classed as damaged.
// DeeplyNested opens 100000 brackets, which must end in an ordinary read failure and not exhaust
// the stack.
INSTANTIATE_TEST_SUITE_P(
    Files, RepositoryStart,
    ::testing::Values(
        StartCase{"NoFile", nullptr, nullptr},
        StartCase{"ValidFile", validFile, nullptr},
        StartCase{"SchemaOneOfAnotherShape", [] { return QByteArray(R"({"schemaVersion": 1, "workspaces": {}})"); },
                  fails(WorkspaceRepositoryError::unsupportedSchema(1, 2)), damaged},
        StartCase{"SchemaThree", [] { return validFileWith([](json::Value& v) { v["schemaVersion"] = 3; }); },
                  fails(WorkspaceRepositoryError::unsupportedSchema(3, 2)), newerVersion},
        StartCase{"NoSchemaVersion", [] { return validFileWith([](json::Value& v) { v.erase("schemaVersion"); }); },
                  unreadable(4864), damaged},
        StartCase{"NotJSON", [] { return QByteArray("schemaVersion: 2"); }, unreadable(4864), damaged},
        StartCase{"Empty", [] { return QByteArray(); }, unreadable(4864), damaged},
        StartCase{"CutOff", [] { return validFile().left(validFile().size() / 2); }, unreadable(4864), damaged},
        StartCase{"NoJournal", [] { return validFileWith([](json::Value& v) { v.erase("migrationOperations"); }); },
                  unreadable(4864), damaged},
        StartCase{"FractionalSecondDate",
                  [] {
                      // Dates in the catalog have whole seconds, so half a second makes the entire
                      // file unreadable and is not rounded away.
                      return validFileWith(
                          [](json::Value& v) { v["workspaces"][0]["createdAt"] = "2024-01-01T00:00:00.5Z"; });
                  },
                  unreadable(4864), damaged},
        StartCase{"DeeplyNested",
                  [] { return QByteArray(R"({"schemaVersion": 2, "x": )") + QByteArray(100000, '['); },
                  unreadable(4864), damaged},
        StartCase{"DuplicateScenes",
                  [] {
                      // The file decodes without trouble, and the repeated Scene is found by the
                      // check of the document's rules, so the error is invalidDocument and not a
                      // read failure.
                      return validFileWith(
                          [](json::Value& v) { v["workspaces"].push_back(v["workspaces"][0]); });
                  },
                  fails(WorkspaceRepositoryError::invalidDocument(
                      L10n::text(L10n::Message(QStringLiteral("存在重复的 Scene ID"))))),
                  damaged},
        StartCase{"UnprovenCompletion",
                  [] {
                      // The second operation in the sample is the completed migration 42. With one
                      // part of its final verification turned false its completion is no longer
                      // proven, and the error names that operation.
                      return validFileWith([](json::Value& v) {
                          v["migrationOperations"][1]["finalVerification"]["viewpointPreserved"] = false;
                      });
                  },
                  fails(WorkspaceRepositoryError::migrationNeedsVerification(
                      uuid(42), L10n::text(L10n::Message(QStringLiteral("当前桌面或前台应用未确认保持"))))),
                  damaged}));

TEST_F(RepositoryTest, ACatalogThatIsADirectoryCannotBeRead)
{
    // mkpath creates the last part of the path too, so a directory stands where the file should
    // be.
    ASSERT_TRUE(QDir().mkpath(filePath()));
    try {
        open();
        FAIL() << "started";
    } catch (const WorkspaceRepositoryError& error) {
        // unreadable returns a function that takes the path, hence the second pair of brackets.
        // The cause is notReadable here, not damaged, because no content could be judged.
        expectSameFailure(error, unreadable(256)(filePath()));
        EXPECT_EQ(WorkspaceCatalogReadFailure::causeOf(error), WorkspaceCatalogReadFailure::Cause::notReadable);
    }
}

// The expected place is written with a space on each side, so column 21 cannot be satisfied by a
// longer number such as 210.
struct ReadFailureLogCase {
    const char* name;
    std::function<QByteArray()> file;
    const char* place; // the line's " line=… column=… " part
};

void PrintTo(const ReadFailureLogCase& c, std::ostream* os)
{
    *os << c.name;
}

class RepositoryReadFailureLog : public RepositoryTest, public ::testing::WithParamInterface<ReadFailureLogCase> {};

// Where the parser stopped is what finds the damage in a file a person edited by hand; the
// parser's words are in English and name nothing private, the file's path is private.
TEST_P(RepositoryReadFailureLog, TellsWhereTheParserStoppedWithOnlyThePathPrivate)
{
    writeFile(GetParam().file());
    const LogCapture log;
    // The exception itself is not examined here; the test is about the line that is logged before
    // it reaches the caller.
    EXPECT_THROW(open(), WorkspaceRepositoryError);
    const QStringList lines = log.texts(lcWorkspaceRepository());
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    const QString& line = lines[0];
    EXPECT_TRUE(line.contains(QString::fromUtf8(GetParam().place))) << line.toStdString();
    // The path is masked while the reason after it stays readable, which the checks below confirm
    // from both sides: the reason is not masked and the real path appears nowhere in the line.
    EXPECT_TRUE(line.contains(QStringLiteral(" path=<private> reason="))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("The data couldn’t be read because it isn’t in the correct format.")))
        << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("reason=<private>"))) << line.toStdString();
    EXPECT_FALSE(line.contains(filePath())) << line.toStdString();
}

// Columns count from 1. In the broken third line two spaces, the quoted key of 12 characters, the
// colon and a space fill columns 1 to 16, the bracket is 17 and "tru" is 18 to 20, so the parser
// stops at 21. The cut-off text ends with the bracket at 17, so the place reported is 18, just
// past the end.
INSTANTIATE_TEST_SUITE_P(
    Files, RepositoryReadFailureLog,
    ::testing::Values(
        // "tru]": the parser stops where the literal breaks off, at the bracket.
        ReadFailureLogCase{"BrokenThirdLine",
                           [] { return QByteArray("{\n  \"schemaVersion\": 2,\n  \"workspaces\": [tru]\n}\n"); },
                           " line=3 column=21 "},
        ReadFailureLogCase{"CutOff", [] { return QByteArray("{\n  \"schemaVersion\": 2,\n  \"workspaces\": ["); },
                           " line=3 column=18 "},
        // A file that is JSON but not a catalog has no place in its text; the reason names the key.
        ReadFailureLogCase{"NoSchemaVersion",
                           [] { return validFileWith([](json::Value& v) { v.erase("schemaVersion"); }); },
                           " line=none column=none "}),
    [](const ::testing::TestParamInfo<ReadFailureLogCase>& info) { return std::string(info.param.name); });

// An ID that is not in the catalog gives an empty optional and no error.
TEST_F(RepositoryTest, WorkspaceGivesACopyOfTheSceneOrNothing)
{
    writeFile(validFile());
    const auto repository = open();
    EXPECT_EQ(run(repository->workspace(uuid(1))), fullDefinition());
    EXPECT_EQ(run(repository->workspace(uuid(2))), std::nullopt);
}

// The catalog in memory is empty, so nothing is lost when its file is gone: the reload succeeds,
// keeps the empty catalog and does not write the file again.
TEST_F(RepositoryTest, ReloadWithoutFileKeepsACatalogThatWasNeverCommitted)
{
    writeFile(encoded(WorkspaceCatalogDocument::empty()));
    const auto repository = open();
    ASSERT_TRUE(QFile::remove(filePath()));
    EXPECT_EQ(run(repository->reload()), WorkspaceCatalogDocument::empty());
    EXPECT_FALSE(QFile::exists(filePath()));
}

// Here the catalog has content, and taking the missing file for an empty catalog would silently
// drop it.
TEST_F(RepositoryTest, ReloadWithoutFileRefusesToForgetACommittedCatalog)
{
    writeFile(validFile());
    const auto repository = open();
    ASSERT_TRUE(QFile::remove(filePath()));
    try {
        run(repository->reload());
        FAIL() << "reloaded";
    } catch (const WorkspaceRepositoryError& error) {
        // This compares the whole error, description included, which works because the expected
        // detail is taken from the same noSuchFile error and not from platform text.
        EXPECT_EQ(error, WorkspaceRepositoryError::readFailed(
                             filePath(), WorkspaceRepositoryFailureDetail::from(WorkspaceFileError::noSuchFile())));
        EXPECT_EQ(std::get<WorkspaceRepositoryError::ReadFailed>(error.cases()).detail.code, 4);
    }
    // After the refused reload the repository still serves the catalog that it loaded before the
    // file was removed.
    EXPECT_EQ(run(repository->latestDocument()), validCatalog());
}

// The file is replaced from outside, without a call to the repository, so the first reload shows
// that it really reads the file again.
TEST_F(RepositoryTest, ReloadTakesAValidFileAndKeepsTheCatalogWhenTheFileIsBroken)
{
    writeFile(encoded(WorkspaceCatalogDocument::empty()));
    const auto repository = open();

    writeFile(validFile());
    EXPECT_EQ(run(repository->reload()), validCatalog());

    // The file is well-formed JSON and only the first Scene's revision is wrong: 0 is not a valid
    // revision. The reload has to check the new document completely before it replaces the one in
    // memory.
    writeFile(validFileWith([](json::Value& v) { v["workspaces"][0]["revision"] = 0; }));
    EXPECT_THROW(run(repository->reload()), WorkspaceRepositoryError);
    EXPECT_EQ(run(repository->latestDocument()), validCatalog());
}

} // namespace
} // namespace sorvan
