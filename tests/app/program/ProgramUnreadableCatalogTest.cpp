// A catalog that another program damages, or a newer Sorvan rewrites, while this one runs: it
// is the catalog that could not be read at start. A save says so in the drawer's words and
// writes nothing; the drawer lists none of the Scenes it held, shows the banner and greys
// "新建 Scene" with its reason, as soon as the file changes, without waiting for a save; a repair
// of the file brings the Scenes back as soon.
#include "ProgramEndToEnd.h"

#include "foundation/testing/TestDeadline.h"

#include "localisation/L10n.h"
#include "overview/views/BorderedButton.h"
#include "overview/views/CategoryContent.h"
#include "overview/views/SourceIssueBanner.h"
#include "overview/views/WorkspaceEmptyState.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "repository/WorkspaceCatalogReadFailure.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>

namespace sorvan::test {
namespace {

struct UnreadableCatalog {
    const char* name;
    std::function<QByteArray(QByteArray)> fromGoodBytes;
    WorkspaceCatalogReadFailure::Cause cause;
    // Instead of other bytes, a link put over the catalog, leading to `target` (a loop when it
    // leads back); its bytes are then none.
    const char* linkTarget = nullptr;
};

void PrintTo(const UnreadableCatalog& c, std::ostream* out)
{
    *out << c.name;
}

class ACatalogMadeUnreadableWhileRunning : public ProgramEndToEnd,
                                           public ::testing::WithParamInterface<UnreadableCatalog> {
protected:
    // Puts the bytes in place as another program would: a new file renamed over the catalog.
    void replaceCatalog(const QByteArray& bytes)
    {
        const QString written = catalogPath() + QStringLiteral(".other");
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_EQ(std::rename(QFile::encodeName(written).constData(), QFile::encodeName(catalogPath()).constData()), 0);
    }
    // Writes the bytes into the catalog file itself, as a text editor may.
    void writeCatalogInPlace(const QByteArray& bytes)
    {
        QFile file(catalogPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Lets the program hear the file system and answer until `shown` holds; false when it does
    // not before a deadline far beyond the second it may take.
    bool shownWithoutASave(const std::function<bool()>& shown)
    {
        using namespace std::chrono_literals;
        const QDeadlineTimer deadline(sorvan::testing::scaledDeadline(5000ms).count());
        for (;;) {
            loop.runUntilIdle();
            if (shown())
                return true;
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    QStringList sceneCardNames() const
    {
        QStringList names;
        for (const WorkspaceOverviewCard* card : shownCards<WorkspaceOverviewCard>())
            names << card->card().name;
        return names;
    }
};

TEST_P(ACatalogMadeUnreadableWhileRunning, ShowsInTheDrawerWithoutASaveAndSoDoesItsRepair)
{
    startShowing(defaultSetup());
    openTab(OverviewCategory::workspace);
    const QStringList before = sceneCardNames();
    ASSERT_EQ(before.size(), 1);
    const QByteArray good = contents(catalogPath());
    const QByteArray theirs = GetParam().fromGoodBytes(good);
    replaceCatalog(theirs);

    const CategoryContent& content = *console()->content();
    const BorderedButton& create = *console()->footerCreateButton();
    const WorkspaceCatalogReadFailure expected{
        GetParam().cause, QDir::toNativeSeparators(homePath() + QStringLiteral("/Library/Application Support/Sorvan"))};
    ASSERT_TRUE(shownWithoutASave([&] { return sceneCardNames().isEmpty() && !create.isEnabled(); }))
        << "the drawer still lists " << sceneCardNames().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(content.issueBanner()->isVisibleTo(&drawer()));
    EXPECT_EQ(content.issueBanner()->title(), L10n::text(expected.title()));
    EXPECT_EQ(contents(catalogPath()), theirs);

    // A repair by hand, written into the file itself.
    QByteArray repaired = good;
    repaired.replace(before[0].toUtf8(), "Repaired by hand");
    writeCatalogInPlace(repaired);
    ASSERT_TRUE(shownWithoutASave([&] { return !sceneCardNames().isEmpty() && create.isEnabled(); }));
    EXPECT_EQ(sceneCardNames(), QStringList{QStringLiteral("Repaired by hand")});
    EXPECT_FALSE(content.issueBanner()->isVisibleTo(&drawer()));
    EXPECT_EQ(contents(catalogPath()), repaired);
}

TEST_P(ACatalogMadeUnreadableWhileRunning, SaysSoInTheDrawersWordsAndWritesNothing)
{
    startShowing(defaultSetup());
    openTab(OverviewCategory::workspace);
    ASSERT_EQ(shownCards<WorkspaceOverviewCard>().size(), 1);
    clickOn(*console()->footerCreateButton());
    WorkspaceEditorView* editor = shownEditor();
    ASSERT_NE(editor, nullptr) << "no editor window on show";
    putAnApplicationOnTheFirstTile(*editor);
    const QByteArray theirs = GetParam().fromGoodBytes(contents(catalogPath()));
    if (GetParam().linkTarget) {
        const QString link = catalogPath() + QStringLiteral(".link");
        ASSERT_TRUE(QFile::link(QString::fromUtf8(GetParam().linkTarget), link));
        ASSERT_EQ(std::rename(QFile::encodeName(link).constData(), QFile::encodeName(catalogPath()).constData()), 0);
    } else {
        replaceCatalog(theirs);
    }

    const WorkspaceCatalogReadFailure expected{
        GetParam().cause, QDir::toNativeSeparators(homePath() + QStringLiteral("/Library/Application Support/Sorvan"))};
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        clickOn(*editor->saveButton());
        ASSERT_TRUE(editor->window()->isVisible()) << "the editor closed as on success";
        const QString message = editor->messageLabel()->text();
        EXPECT_TRUE(message.contains(L10n::text(WorkspaceCatalogReadFailure::savingUnavailable())))
            << message.toStdString();
        EXPECT_TRUE(message.contains(L10n::text(expected.explanation()))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("SCENE-199"))) << message.toStdString();
        EXPECT_EQ(editor->nameField()->text(), QStringLiteral("scene 1"));
        EXPECT_EQ(contents(catalogPath()), theirs);
    }

    openTab(OverviewCategory::workspace);
    const CategoryContent& content = *console()->content();
    EXPECT_TRUE(shownCards<WorkspaceOverviewCard>().isEmpty()) << "Scenes no longer in the file";
    EXPECT_EQ(content.issueBanner()->title(), L10n::text(expected.title()));
    EXPECT_EQ(content.issueBanner()->details(), L10n::text(expected.explanation()));
    EXPECT_FALSE(content.workspaceEmptyState()->isVisible()) << "no invitation to a first Scene";
    BorderedButton& create = *console()->footerCreateButton();
    ASSERT_TRUE(create.isVisible());
    EXPECT_FALSE(create.isEnabled());
    EXPECT_EQ(create.toolTip(), L10n::text(WorkspaceCatalogReadFailure::savingUnavailable()));
    EXPECT_EQ(contents(catalogPath()), theirs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ACatalogMadeUnreadableWhileRunning,
    ::testing::Values(UnreadableCatalog{"Damaged", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); },
                                        WorkspaceCatalogReadFailure::Cause::damaged},
                      UnreadableCatalog{"Mistyped",
                                        [](QByteArray bytes) {
                                            return bytes.replace("\"schemaVersion\": 2", "\"schemaVersion\": \"2\"");
                                        },
                                        WorkspaceCatalogReadFailure::Cause::damaged},
                      UnreadableCatalog{"NewerVersion",
                                        [](QByteArray bytes) {
                                            return bytes.replace("\"schemaVersion\": 2", "\"schemaVersion\": 3");
                                        },
                                        WorkspaceCatalogReadFailure::Cause::newerVersion},
                      UnreadableCatalog{"ALinkLoop", [](const QByteArray&) { return QByteArray(); },
                                        WorkspaceCatalogReadFailure::Cause::unfollowableLink, "workspaces-v2.json"},
                      UnreadableCatalog{"ALinkIntoAMissingFolder", [](const QByteArray&) { return QByteArray(); },
                                        WorkspaceCatalogReadFailure::Cause::unfollowableLink,
                                        "/nonexistent-drive/Sorvan/workspaces-v2.json"}),
    [](const ::testing::TestParamInfo<UnreadableCatalog>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
