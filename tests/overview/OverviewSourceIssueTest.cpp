/*
 * Checks what a source issue says about itself (identifier, category, title and detail) and which
 * issues the store picks for a tab. The first part builds issues from sample failures and compares
 * their texts. The second writes issues, cards and on-screen identities straight into the store's
 * values, with no snapshot applied, and asks for the selection. The category links the two parts:
 * it decides which tab an issue belongs to, and a catalog issue has none.
 */
#include "OverviewSamples.h"
#include "OverviewStoreFixture.h"

#include "localisation/L10n.h"
#include "overview/OverviewSourceIssue.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::test {
namespace {

// All three values end up in the identifier of a workspace or catalog issue: domain, code and
// description, joined by colons after the prefix.
NSErrorSnapshot snapshotOf(const QString& domain, std::int64_t code, const QString& description)
{
    NSErrorSnapshot snapshot;
    snapshot.domain = domain;
    snapshot.code = code;
    snapshot.description = description;
    return snapshot;
}

// Leaves the launch date at the default of processOf. The relaunched variants below share its
// bundle identifier and process number 42 and pass 60 as the date, so that alone sets them apart.
const LiveProcessIdentity mail = processOf(QStringLiteral("com.apple.mail"), 42);

// Only the permission flag varies, so two issues built from it for one process differ in nothing
// else. The flag selects the title and also shows at the end of the identifier.
WorkspaceControlError controlError(bool requiresPermission)
{
    return WorkspaceControlError(QStringLiteral("读取窗口"), {QStringLiteral("com.apple.mail"), QStringLiteral("Mail")},
                                 0, QStringLiteral("无法读取"), -25211, requiresPermission);
}

// The process goes into both the source and the failure, which is why its text occurs twice in the
// identifiers expected below.
OverviewSourceIssue applicationIssue(const LiveProcessIdentity& process, bool requiresPermission = false)
{
    return OverviewSourceIssue::liveWindow(WindowCatalogSourceID::application(process),
                                           LiveWindowSourceFailure::ApplicationEnumeration{process, controlError(requiresPermission)});
}

OverviewSourceIssue finderIssue()
{
    return OverviewSourceIssue::liveWindow(WindowCatalogSourceID::finder(),
                                           LiveWindowSourceFailure::FinderWindowBoundsUnavailable{{7}});
}

// Its text depends on the language in effect, so the tests ask localizedMessage for it instead of
// spelling it out.
const FinderEnumerationFailure nameFailure(FinderEnumerationStage::readWindowName, 4,
                                           FinderEnumerationFailureCause::invalidResponse(QStringLiteral("text"),
                                                                                          QStringLiteral("nil")));

struct IssueCase {
    const char* name;
    OverviewSourceIssue issue;
    QString id;
    // Empty for an issue that belongs to no tab, as with a failure of the whole catalog.
    std::optional<OverviewCategory> category;
    QString title;
};

void PrintTo(const IssueCase& c, std::ostream* os)
{
    *os << c.name;
}

class SourceIssueTexts : public ::testing::TestWithParam<IssueCase> {};

TEST_P(SourceIssueTexts, IdentifierCategoryAndTitle)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.issue.id(), c.id);
    EXPECT_EQ(c.issue.category(), c.category);
    EXPECT_EQ(c.issue.title(), c.title);
}

// The two workspace cases show that a catalog read failure changes the title but leaves the
// identifier to the error alone. The join case passes the IDs as 3, 1, 2 and expects them in that
// order, so the identifier does not sort them. The two application cases differ only in the
// permission flag, which changes both the title and the last field of the identifier.
INSTANTIATE_TEST_SUITE_P(
    EveryCase, SourceIssueTexts,
    ::testing::Values(
        IssueCase{"SceneData", OverviewSourceIssue::workspace(snapshotOf("Sorvan.WorkspaceRepositoryError", 3, "读取失败")),
                  "workspace:Sorvan.WorkspaceRepositoryError:3:读取失败", OverviewCategory::workspace,
                  "Scene 数据暂不可用"},
        IssueCase{"UnreadableSceneCatalog",
                  OverviewSourceIssue::workspace(snapshotOf("Sorvan.WorkspaceRepositoryError", 0, "读取失败"),
                                                 WorkspaceCatalogReadFailure{WorkspaceCatalogReadFailure::Cause::damaged,
                                                                             QStringLiteral("/tmp")}),
                  "workspace:Sorvan.WorkspaceRepositoryError:0:读取失败", OverviewCategory::workspace,
                  "无法读取 Scene 清单"},
        IssueCase{"Catalog", OverviewSourceIssue::catalog(snapshotOf("Sorvan.WindowCatalogError", -2, "重复身份")),
                  "catalog:Sorvan.WindowCatalogError:-2:重复身份", std::nullopt, "窗口目录刷新失败"},
        IssueCase{"FinderJoin",
                  OverviewSourceIssue::finderIdentityJoin({windowIDOf(3), windowIDOf(1), windowIDOf(2)}),
                  "finder-join:00000000-0000-4000-8000-000000000003,00000000-0000-4000-8000-000000000001,"
                  "00000000-0000-4000-8000-000000000002",
                  OverviewCategory::finder, "Finder 窗口信息待核对"},
        IssueCase{"FinderSource", finderIssue(), "live:finder:finderWindowBoundsUnavailable(sourceWindowIDs: [7])",
                  OverviewCategory::finder, "Finder 窗口信息待核对"},
        IssueCase{"ApplicationWithoutPermission", applicationIssue(mail, true),
                  "live:application(process: " + argumentText(mail)
                      + "):applicationEnumeration(process: " + argumentText(mail)
                      + ", error: WorkspaceControlError(operation: \"读取窗口\", application: "
                        "WorkspaceApplication(rawValue: \"com.apple.mail\", title: \"Mail\"), windowID: 0, detail: "
                        "\"无法读取\", rawAXError: -25211, requiresAccessibilityPermission: true))",
                  OverviewCategory::application, "需要辅助功能权限才能读取 App 窗口"},
        IssueCase{"ApplicationOtherFailure", applicationIssue(mail, false),
                  "live:application(process: " + argumentText(mail)
                      + "):applicationEnumeration(process: " + argumentText(mail)
                      + ", error: WorkspaceControlError(operation: \"读取窗口\", application: "
                        "WorkspaceApplication(rawValue: \"com.apple.mail\", title: \"Mail\"), windowID: 0, detail: "
                        "\"无法读取\", rawAXError: -25211, requiresAccessibilityPermission: false))",
                  OverviewCategory::application, "部分 App 窗口信息待核对"}),
    [](const auto& info) { return std::string(info.param.name); });

// Its identifier carries a text of the language in effect, so it is made in the test, never
// while the table is registered.
TEST(SourceIssue, FinderMetadataIsNamedByTheFailureMessage)
{
    const auto issue = OverviewSourceIssue::finderMetadata(nameFailure);
    EXPECT_EQ(issue.id(), "finder-metadata:" + nameFailure.localizedMessage());
    EXPECT_EQ(issue.category(), OverviewCategory::finder);
    EXPECT_EQ(issue.title(), QStringLiteral("Finder 窗口信息待核对"));
}

TEST(SourceIssue, DifferentSourcesOrFailuresNeverShareAnIdentifier)
{
    // The same bundle identifier and process number as mail, so only the launch date can keep the
    // two identifiers apart.
    const LiveProcessIdentity relaunched = processOf(QStringLiteral("com.apple.mail"), 42, 60);
    // Neighbouring entries differ in as little as one part: the launch date, the permission flag,
    // the kind of failure, whether an unexpected failure names its process, or the list of
    // windows, [7, 8] against [7].
    const QString ids[] = {
        applicationIssue(mail).id(),
        applicationIssue(relaunched).id(),
        applicationIssue(mail, true).id(),
        OverviewSourceIssue::liveWindow(WindowCatalogSourceID::application(mail),
                                        LiveWindowSourceFailure::Unexpected{mail, snapshotOf("A", 1, "x")})
            .id(),
        OverviewSourceIssue::liveWindow(WindowCatalogSourceID::application(mail),
                                        LiveWindowSourceFailure::Unexpected{std::nullopt, snapshotOf("A", 1, "x")})
            .id(),
        OverviewSourceIssue::liveWindow(WindowCatalogSourceID::finder(),
                                        LiveWindowSourceFailure::FinderWindowBoundsUnavailable{{7, 8}})
            .id(),
        finderIssue().id(),
    };
    // A set keeps equal strings once, so its size reaches 7 only when no two of the seven
    // identifiers agree.
    const std::set<QString> distinct(std::begin(ids), std::end(ids));
    EXPECT_EQ(distinct.size(), std::size(ids));
}

TEST(SourceIssue, DetailsReadTheFailures)
{
    const NSErrorSnapshot error = snapshotOf("Sorvan.WorkspaceRepositoryError", 3, "读取失败");
    // Words: the domain and code are in the log.
    EXPECT_EQ(OverviewSourceIssue::workspace(error).detail(), QStringLiteral("读取失败"));
    // A catalog that could not be loaded is told in words; its error went to the log.
    const WorkspaceCatalogReadFailure unreadable{WorkspaceCatalogReadFailure::Cause::newerVersion, QStringLiteral("/tmp")};
    // The same error as above, but with a read failure beside it the explanation takes the place
    // of the error's description.
    EXPECT_EQ(OverviewSourceIssue::workspace(error, unreadable).detail(), L10n::text(unreadable.explanation()));
    EXPECT_EQ(OverviewSourceIssue::catalog(error).detail(), QStringLiteral("读取失败"));
    EXPECT_EQ(OverviewSourceIssue::finderMetadata(nameFailure).detail(), nameFailure.localizedMessage());
    // The detail is the failure's own message. The expected failure is built with false because
    // that is the default applicationIssue uses.
    EXPECT_EQ(applicationIssue(mail).detail(), LiveWindowSourceFailure(LiveWindowSourceFailure::ApplicationEnumeration{
                                                                           mail, controlError(false)})
                                                   .message());
    // Three IDs go in and only their count, 3, appears in the text.
    EXPECT_EQ(OverviewSourceIssue::finderIdentityJoin({windowIDOf(3), windowIDOf(1), windowIDOf(2)}).detail(),
              QStringLiteral("Catalog 中有 3 个独立 Finder 窗口无法与现有 Finder 控制链的已验证身份关联"))
        << "the windows' identifiers are for the log";
}

class IssueSelections : public OverviewStoreFixture {};

TEST_F(IssueSelections, CatalogIssuesBelongToNoTab)
{
    const auto catalog = OverviewSourceIssue::catalog(snapshotOf("Sorvan.WindowCatalogError", 1, "x"));
    const auto scene = OverviewSourceIssue::workspace(snapshotOf("Sorvan.WorkspaceRepositoryError", 1, "y"));
    store->sourceIssues.set({catalog, finderIssue(), applicationIssue(mail), scene});

    // applicationSourceIssues gives the issues without a category, here the catalog one. The issue
    // of the Mail process is not among them; it is found through sourceIssuesOf with the
    // application category.
    EXPECT_EQ(store->applicationSourceIssues(), (std::vector{catalog}));
    EXPECT_EQ(store->sourceIssuesOf(OverviewCategory::finder), (std::vector{finderIssue()}));
    EXPECT_EQ(store->sourceIssuesOf(OverviewCategory::application), (std::vector{applicationIssue(mail)}));
    EXPECT_EQ(store->sourceIssuesOf(OverviewCategory::workspace), (std::vector{scene}));
}

TEST_F(IssueSelections, FinderAndSceneIssuesAreAlwaysRelevant)
{
    const auto scene = OverviewSourceIssue::workspace(snapshotOf("Sorvan.WorkspaceRepositoryError", 1, "y"));
    store->sourceIssues.set({finderIssue(), scene});
    // A listed file-manager window does not hide the finder issue. This differs from application
    // issues, which a shown card of the same process makes irrelevant.
    store->allFinderWindows.set({finderWindow(7, 300, 70)});
    store->windowScope.set(OverviewWindowScope::all);
    EXPECT_EQ(store->relevantSourceIssues(OverviewCategory::finder), (std::vector{finderIssue()}));
    EXPECT_EQ(store->relevantSourceIssues(OverviewCategory::workspace), (std::vector{scene}));
}

// Describes what the tab shows and which process fails. The current scope counts only window cards
// that are on screen; the all scope counts every window card and the unavailable cards too.
struct RelevanceCase {
    const char* name;
    OverviewWindowScope scope;
    std::optional<LiveProcessIdentity> cardProcess; // a window card of this process
    // Read only when cardProcess is set; without a card it has no effect.
    bool cardOnScreen;
    std::optional<LiveProcessIdentity> unavailableProcess; // an unavailable-application card
    LiveProcessIdentity failingProcess;
    bool relevant;
};

void PrintTo(const RelevanceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplicationIssueRelevance : public OverviewStoreFixture, public ::testing::WithParamInterface<RelevanceCase> {};

// A card of the failing process already tells the user about it, so the issue is relevant only
// when the scope shows no such card.
TEST_P(ApplicationIssueRelevance, ShowsAFailureOnlyWhileTheTabShowsNoCardOfItsProcess)
{
    const auto& c = GetParam();
    store->windowScope.set(c.scope);
    if (c.cardProcess) {
        // The card has window number 9, and the identity set below pairs the same process number
        // with 9. Both must agree for the card to count as on screen.
        store->allApplicationCards.set({applicationCard(1, *c.cardProcess, 9)});
        if (c.cardOnScreen)
            store->onScreenIdentities.set({{c.cardProcess->processIdentifier, 9}});
    }
    if (c.unavailableProcess)
        store->allUnavailableApplicationCards.set({unavailableCard(*c.unavailableProcess)});
    store->sourceIssues.set({applicationIssue(c.failingProcess)});

    // One issue is stored, so the selection holds 1 or 0.
    EXPECT_EQ(store->relevantSourceIssues(OverviewCategory::application).size(), c.relevant ? 1u : 0u);
}

constexpr auto current = OverviewWindowScope::current;
constexpr auto all = OverviewWindowScope::all;
// Another launch under the same process number, as happens when the system reuses it; a card of
// the earlier launch must not hide this one's failure.
const LiveProcessIdentity mailRelaunched = processOf(QStringLiteral("com.apple.mail"), 42, 60);
// No launch date at all. It matches another process without a date but not one that has a date,
// even with the same number.
const LiveProcessIdentity mailWithoutDate = processOf(QStringLiteral("com.apple.mail"), 42, std::nullopt);
const LiveProcessIdentity notes = processOf(QStringLiteral("com.apple.notes"), 43);

// An off-screen Mail card shows the rule for scopes: under current it is not shown and the failure
// is relevant, under all it is shown and the failure is not. An unavailable card likewise hides
// the failure under all only. The last cases keep the process number at 42 and vary the launch
// date, so matching by number alone would fail them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationIssueRelevance,
    ::testing::Values(
        RelevanceCase{"ShownWindowCardUnderCurrent", current, mail, true, std::nullopt, mail, false},
        RelevanceCase{"OffScreenCardIsNotShownUnderCurrent", current, mail, false, std::nullopt, mail, true},
        RelevanceCase{"CardOfAnotherProcess", current, notes, true, std::nullopt, mail, true},
        RelevanceCase{"NoCardAtAll", all, std::nullopt, false, std::nullopt, mail, true},
        RelevanceCase{"UnavailableCardUnderAll", all, std::nullopt, false, mail, mail, false},
        RelevanceCase{"UnavailableCardNotConsultedUnderCurrent", current, std::nullopt, false, mail, mail, true},
        RelevanceCase{"AnyCardUnderAll", all, mail, false, std::nullopt, mail, false},
        RelevanceCase{"RelaunchedProcessDoesNotMatch", current, mail, true, std::nullopt, mailRelaunched, true},
        RelevanceCase{"RelaunchedUnavailableCardDoesNotMatch", all, std::nullopt, false, mail, mailRelaunched, true},
        RelevanceCase{"TwoAbsentLaunchDatesMatch", current, mailWithoutDate, true, std::nullopt, mailWithoutDate, false},
        RelevanceCase{"AbsentAndPresentDatesDiffer", current, mailWithoutDate, true, std::nullopt, mail, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
