#include "ConsoleTestSupport.h"

#include "localisation/L10n.h"
#include "overview/OverviewSourceIssue.h"
#include "overview/views/CategoryContent.h"
#include "overview/views/SourceIssueBanner.h"
#include "repository/WorkspaceCatalogReadFailure.h"
#include "views/SystemFont.h"

#include <QApplication>
#include <QLabel>
#include <QTextDocument>

#include <ostream>

namespace sorvan::test {
namespace {

// The folder of a catalog on an external drive under a long account name: wider than a line.
const QString longFolder = QStringLiteral(
    "/Volumes/Backup-Drive-2026/Users/alexandra.konstantinopoulou-papadimitriou/Library/Application-Support/Sorvan");

struct BannerCase {
    const char* name;
    AppLanguage language;
    WorkspaceCatalogReadFailure::Cause cause;
};

void PrintTo(const BannerCase& c, std::ostream* os)
{
    *os << c.name;
}

// What the drawer says when the catalog cannot be read tells a person what to do: the whole
// of it shows at the drawer's width, in the drawer's font, as many lines as it takes; only
// the folder, too long for a line, is cut in its middle, whole in the tooltip.
class WholeIssueBanner : public ConsoleFixture, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(WholeIssueBanner, ShowsTheWholeExplanationAtTheDrawersWidth)
{
    const InLanguage language(GetParam().language);
    const WorkspaceCatalogReadFailure failure{GetParam().cause, longFolder};
    NSErrorSnapshot error;
    error.domain = QStringLiteral("Sorvan.WorkspaceRepositoryError");
    makeStore(OverviewWorkspaceDocumentSource::unavailable(error, failure));
    markLoaded();
    store->sourceIssues.set({OverviewSourceIssue::workspace(error, failure)});
    WindowConsoleView& console = this->console();
    console.chooseCategory(OverviewCategory::workspace);
    QApplication::processEvents();
    const SourceIssueBanner& banner = *console.content()->issueBanner();
    const QLabel& label = *banner.detailsLabel();
    ASSERT_TRUE(label.isVisibleTo(&console));

    const QString whole = L10n::text(failure.explanation());
    ASSERT_EQ(banner.details(), whole);
    const QString shown = banner.shownDetails();
    // Everything before and after the folder, word for word: nothing else is cut.
    const qsizetype at = whole.indexOf(longFolder);
    ASSERT_GE(at, 0);
    const QString before = whole.left(at);
    const QString after = whole.mid(at + longFolder.size());
    EXPECT_TRUE(shown.startsWith(before)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(after)) << shown.toStdString();
    // The folder keeps both its ends, the cut in between.
    const QString folder = shown.mid(before.size(), shown.size() - before.size() - after.size());
    EXPECT_TRUE(folder.contains(QChar(0x2026))) << folder.toStdString();
    EXPECT_TRUE(folder.startsWith(QStringLiteral("/Vol"))) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("Sorvan"))) << folder.toStdString();
    // The whole text in the tooltip, wrapped at the tooltip's width.
    QTextDocument tooltip;
    tooltip.setHtml(label.toolTip());
    EXPECT_EQ(tooltip.toPlainText(), whole);

    // As tall as its lines: the label is given the height its wrapped text needs, within the banner.
    EXPECT_GE(label.height(), label.heightForWidth(label.width()));
    EXPECT_GE(label.height(), 3 * label.fontMetrics().lineSpacing()) << "a few lines at least";
    EXPECT_TRUE(QRect(QPoint(), banner.size()).contains(QRect(label.mapTo(&banner, QPoint()), label.size())));
    // In the drawer's own font, not a typewriter's.
    EXPECT_EQ(label.font().family(), views::systemFont(12).family());
    EXPECT_NE(label.font().styleHint(), QFont::Monospace);
    screenshot(console, QStringLiteral("unreadable-catalog-banner-") + QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WholeIssueBanner,
    ::testing::Values(BannerCase{"EnglishDamaged", AppLanguage::english, WorkspaceCatalogReadFailure::Cause::damaged},
                      BannerCase{"GermanDamaged", AppLanguage::german, WorkspaceCatalogReadFailure::Cause::damaged},
                      BannerCase{"EnglishLink", AppLanguage::english,
                                 WorkspaceCatalogReadFailure::Cause::unfollowableLink},
                      BannerCase{"GermanLink", AppLanguage::german,
                                 WorkspaceCatalogReadFailure::Cause::unfollowableLink}),
    [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

class IssueBanner : public ConsoleFixture {};

// Details that fit show as they are, without a tooltip; many of them show every line.
TEST_F(IssueBanner, ShowsEveryDetailWholeAndATooltipOnlyForACut)
{
    markLoaded();
    NSErrorSnapshot error;
    error.domain = QStringLiteral("Sorvan.WindowCatalogError");
    error.description = QStringLiteral("The catalog of windows could not be refreshed this time. ").repeated(12).trimmed();
    store->sourceIssues.set({OverviewSourceIssue::catalog(error)});
    WindowConsoleView& console = this->console();
    QApplication::processEvents();
    const SourceIssueBanner& banner = *console.content()->issueBanner();
    EXPECT_EQ(banner.shownDetails(), banner.details());
    EXPECT_TRUE(banner.detailsLabel()->toolTip().isEmpty());
    EXPECT_GE(banner.detailsLabel()->height(), banner.detailsLabel()->heightForWidth(banner.detailsLabel()->width()));

    error.description = QStringLiteral("short");
    store->sourceIssues.set({OverviewSourceIssue::catalog(error)});
    EXPECT_EQ(banner.shownDetails(), banner.details());
    EXPECT_TRUE(banner.detailsLabel()->toolTip().isEmpty());
}

} // namespace
} // namespace sorvan::test
