// A catalog that another program damages, or a newer Sorvan rewrites, while this one runs: it
// is the catalog that could not be read at start. A save says so in the drawer's words and
// writes nothing; the drawer lists none of the Scenes it held, shows the banner and greys
// "新建 Scene" with its reason.
#include "ProgramEndToEnd.h"

#include "localisation/L10n.h"
#include "overview/views/BorderedButton.h"
#include "overview/views/CategoryContent.h"
#include "overview/views/SourceIssueBanner.h"
#include "overview/views/WorkspaceEmptyState.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "repository/WorkspaceCatalogReadFailure.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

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
};

TEST_P(ACatalogMadeUnreadableWhileRunning, SaysSoInTheDrawersWordsAndWritesNothing)
{
    startShowing(defaultSetup());
    openTab(OverviewCategory::workspace);
    ASSERT_EQ(shownCards<WorkspaceOverviewCard>().size(), 1);
    clickOn(*console()->footerCreateButton());
    WorkspaceEditorView* editor = shownEditor();
    ASSERT_NE(editor, nullptr) << "no editor window on show";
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
