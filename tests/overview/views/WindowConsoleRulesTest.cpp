/*
 * Checks the console's decisions as functions of plain inputs: whether the screen recording
 * warning shows, whether a tab shows its empty state, which tab is picked automatically, and what
 * the issue banner says. The warning and empty-state tables start from a base value and change few
 * fields, so a failing case points at the condition that broke. The automatic choice and the
 * resolved tab are separate steps: the first may decline to choose, while the second falls back to
 * Finder. The banner tests build their issues inside the test bodies.
 */
#include "overview/views/WindowConsoleRules.h"

#include "catalog/LiveWindowSourceFailure.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <ostream>

namespace sorvan::test {
namespace {

using Permission = ScreenCapturePermissionState;

// The name ends up in the test's name through the lambda at the end of the table, so names must be
// unique within it.
struct WarningCase {
    const char* name;
    ScreenCaptureWarningInputs inputs;
    bool shows;
};

// Without this a failure would print the raw bytes of the inputs, which do not tell which case it
// was.
void PrintTo(const WarningCase& c, std::ostream* os)
{
    *os << c.name;
}

// Passes every condition, so the warning shows for it unchanged. Each case that expects no warning
// spoils exactly one field; if this base stopped passing, those cases would hold for the wrong
// reason.
constexpr ScreenCaptureWarningInputs warningBase{
    .resolvedCategory = OverviewCategory::workspace,
    .isWindowPreviewEnabled = true,
    .isAccessibilityAuthorized = true,
    .isPermissionWarningDismissed = false,
    .permission = Permission::authorizationRequired,
};

// Works on its own copy, so the shared base stays as it is from case to case. The change receives
// that copy by reference and must take it as auto&; a lambda taking it by value would alter a
// second copy and the case would test the base again.
ScreenCaptureWarningInputs with(ScreenCaptureWarningInputs inputs, auto change)
{
    change(inputs);
    return inputs;
}

class ScreenCaptureWarning : public ::testing::TestWithParam<WarningCase> {};

TEST_P(ScreenCaptureWarning, ShowsOnlyOnTheScenesTabWithEveryConditionMet)
{
    EXPECT_EQ(shouldShowScreenCaptureWarning(GetParam().inputs), GetParam().shows);
}

// Three permission states show the warning: authorization required, requesting and settings
// required. Unknown hides it just as authorized does, so nothing is claimed before the state is
// known.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ScreenCaptureWarning,
    ::testing::Values(
        WarningCase{"AuthorizationRequired", warningBase, true},
        WarningCase{"Requesting", with(warningBase, [](auto& i) { i.permission = Permission::requesting; }), true},
        WarningCase{"SettingsRequired", with(warningBase, [](auto& i) { i.permission = Permission::settingsRequired; }),
                    true},
        WarningCase{"Unknown", with(warningBase, [](auto& i) { i.permission = Permission::unknown; }), false},
        WarningCase{"Authorized", with(warningBase, [](auto& i) { i.permission = Permission::authorized; }), false},
        WarningCase{"FinderTab", with(warningBase, [](auto& i) { i.resolvedCategory = OverviewCategory::finder; }), false},
        WarningCase{"AppTab", with(warningBase, [](auto& i) { i.resolvedCategory = OverviewCategory::application; }),
                    false},
        WarningCase{"PreviewsOff", with(warningBase, [](auto& i) { i.isWindowPreviewEnabled = false; }), false},
        WarningCase{"NoAccessibility", with(warningBase, [](auto& i) { i.isAccessibilityAuthorized = false; }), false},
        WarningCase{"Dismissed", with(warningBase, [](auto& i) { i.isPermissionWarningDismissed = true; }), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The scope is part of the inputs, since it decides whether unavailable cards count.
struct EmptyCase {
    const char* name;
    EmptyStateInputs inputs;
    bool shows;
};

void PrintTo(const EmptyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Fields not named here keep their defaults. The cases that expect true with no further change,
// such as EmptyFinder, rely on those defaults meaning no windows, no cards, no loading and no
// issues.
EmptyStateInputs emptyTab(OverviewCategory category, OverviewWindowScope scope = OverviewWindowScope::current)
{
    return EmptyStateInputs{.category = category, .scope = scope};
}

// Changes a copy, as the helper for the warning inputs does, so the change has to take its
// argument by reference here too.
EmptyStateInputs withEmpty(EmptyStateInputs inputs, auto change)
{
    change(inputs);
    return inputs;
}

class EmptyState : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyState, ShowsOnlyForAnEmptyLoadedWindowTabWithoutIssues)
{
    EXPECT_EQ(showsEmptyState(GetParam().inputs), GetParam().shows);
}

// Shorthand for the tables below; the automatic tab cases use both names as well.
constexpr auto finder = OverviewCategory::finder;
constexpr auto application = OverviewCategory::application;

// Each tab counts only its own content: two application cards leave the Finder tab empty. An
// unavailable card counts on the App tab only with scope all, so one such card gives true for
// current and false for all. A visibility failure, loading or an issue suppresses the empty state
// even with nothing to list, because the tab cannot then be said to be empty. The scenes tab has
// no empty state of this kind.
INSTANTIATE_TEST_SUITE_P(
    Conditions, EmptyState,
    ::testing::Values(
        EmptyCase{"EmptyFinder", emptyTab(finder), true},
        EmptyCase{"EmptyApp", emptyTab(application), true},
        EmptyCase{"NeverScenes", emptyTab(OverviewCategory::workspace), false},
        EmptyCase{"FinderWithWindow", withEmpty(emptyTab(finder), [](auto& i) { i.finderWindows = 1; }), false},
        EmptyCase{"FinderIgnoresApplicationCards",
                  withEmpty(emptyTab(finder), [](auto& i) { i.applicationCards = 2; }), true},
        EmptyCase{"AppWithCard", withEmpty(emptyTab(application), [](auto& i) { i.applicationCards = 1; }), false},
        EmptyCase{"CurrentScopeIgnoresUnavailableCards",
                  withEmpty(emptyTab(application), [](auto& i) { i.unavailableApplicationCards = 1; }), true},
        EmptyCase{"ScopeAllCountsUnavailableCards",
                  withEmpty(emptyTab(application, OverviewWindowScope::all),
                            [](auto& i) { i.unavailableApplicationCards = 1; }),
                  false},
        EmptyCase{"ScopeAllEmpty", emptyTab(application, OverviewWindowScope::all), true},
        EmptyCase{"VisibilityFailure", withEmpty(emptyTab(finder), [](auto& i) { i.hasVisibilityFailure = true; }),
                  false},
        EmptyCase{"VisibilityFailureScopeAll",
                  withEmpty(emptyTab(application, OverviewWindowScope::all),
                            [](auto& i) { i.hasVisibilityFailure = true; }),
                  false},
        EmptyCase{"Loading", withEmpty(emptyTab(application), [](auto& i) { i.isLoading = true; }), false},
        EmptyCase{"CatalogIssue", withEmpty(emptyTab(finder), [](auto& i) { i.hasCatalogIssues = true; }), false},
        EmptyCase{"CategoryIssue", withEmpty(emptyTab(application), [](auto& i) { i.hasCategoryIssues = true; }),
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty chosen means that no automatic choice is made, not that a selection is to be cleared.
struct AutomaticCase {
    const char* name;
    std::optional<OverviewCategory> selected;
    bool bothLoaded;
    std::size_t applicationCards;
    std::size_t finderWindows;
    std::optional<OverviewCategory> chosen;
};

void PrintTo(const AutomaticCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutomaticTab : public ::testing::TestWithParam<AutomaticCase> {};

// The two counts are passed as neighbouring numbers of one type, applications first. The uneven
// cases would catch a swap: 3 and 2 must give the App tab, 1 and 2 Finder.
TEST_P(AutomaticTab, PicksTheFullerWindowTabOnceBothLoaded)
{
    const auto& c = GetParam();
    EXPECT_EQ(automaticConsoleCategory(c.selected, c.bothLoaded, c.applicationCards, c.finderWindows), c.chosen);
}

// Applications need strictly more to win: 3 against 2 picks them, while 2 against 2 and 0 against
// 0 fall to Finder. Until both sources have loaded there is no choice, even at 5 against 0, since
// the missing count could still turn it. A selection already made also gives no choice, including
// when it is Finder itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticTab,
    ::testing::Values(AutomaticCase{"MoreApplications", std::nullopt, true, 3, 2, application},
                      AutomaticCase{"MoreFinderWindows", std::nullopt, true, 1, 2, finder},
                      AutomaticCase{"TieGivesFinder", std::nullopt, true, 2, 2, finder},
                      AutomaticCase{"BothEmptyGivesFinder", std::nullopt, true, 0, 0, finder},
                      AutomaticCase{"StillLoading", std::nullopt, false, 5, 0, std::nullopt},
                      AutomaticCase{"UserChoseScenes", OverviewCategory::workspace, true, 5, 0, std::nullopt},
                      AutomaticCase{"UserChoseFinder", finder, true, 5, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the automatic choice this always yields a tab, so a console with no selection yet still
// has one to show.
TEST(ResolvedCategory, IsTheSelectionOrFinder)
{
    EXPECT_EQ(resolvedConsoleCategory(std::nullopt), OverviewCategory::finder);
    EXPECT_EQ(resolvedConsoleCategory(OverviewCategory::workspace), OverviewCategory::workspace);
}

// Issues of the banner. Texts are made inside the tests: a localised text built in a
// parameter table would be made before the test environment puts Simplified Chinese in effect.
NSErrorSnapshot snapshotOf(const QString& domain, std::int64_t code, const QString& description)
{
    NSErrorSnapshot snapshot;
    snapshot.domain = domain;
    snapshot.code = code;
    snapshot.description = description;
    return snapshot;
}

OverviewSourceIssue catalogIssue(const QString& description)
{
    // Domain and code are the same for every catalog issue made here, so only the description
    // tells two of them apart.
    return OverviewSourceIssue::catalog(snapshotOf(QStringLiteral("Sorvan.WindowCatalogError"), -2, description));
}

// The flag is the only difference between the two issues this can make. Texts and the code -25211
// stay the same, so a test that sees the settings offered for one and not the other knows that the
// flag decides, not the code.
OverviewSourceIssue applicationIssue(bool requiresPermission)
{
    // A fixed start time in UTC keeps the identity the same wherever the tests run. The same
    // identity goes into the source ID and into the failure.
    const LiveProcessIdentity mail{QStringLiteral("com.apple.mail"), 42,
                                   QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())};
    const WorkspaceControlError error(QStringLiteral("读取窗口"), {QStringLiteral("com.apple.mail"), QStringLiteral("Mail")},
                                      0, QStringLiteral("无法读取"), -25211, requiresPermission);
    return OverviewSourceIssue::liveWindow(WindowCatalogSourceID::application(mail),
                                           LiveWindowSourceFailure::ApplicationEnumeration{mail, error});
}

TEST(SourceIssueBannerContent, ShowsTheFirstTitleAndEveryDetailInOrder)
{
    // The second description holds a line break of its own, and the third issue is of another
    // kind, so the joining is tried on more than plain single lines.
    const std::vector<OverviewSourceIssue> issues{catalogIssue(QStringLiteral("重复身份")),
                                                  catalogIssue(QStringLiteral("第二行\n续行")),
                                                  applicationIssue(false)};
    const SourceIssueBannerContent content = sourceIssueBannerContent(issues);
    EXPECT_EQ(content.title, QStringLiteral("窗口目录刷新失败"));
    // One line break joins the details, in list order and with none at the end. The expected text
    // is built from each issue's own detail, so a change of wording there does not break this
    // check.
    EXPECT_EQ(content.details, issues[0].detail() + "\n" + issues[1].detail() + "\n" + issues[2].detail());
    // The break inside the second detail survives; it is not folded or taken as the start of
    // another issue.
    EXPECT_TRUE(content.details.contains(QStringLiteral("第二行\n续行")));
    EXPECT_FALSE(content.offersAccessibilitySettings);
}

TEST(SourceIssueBannerContent, OffersTheSettingsOnlyForTheMissingPermission)
{
    // Neither a catalog failure nor an application failure without the flag is something the
    // settings could help with.
    EXPECT_FALSE(sourceIssueBannerContent({catalogIssue(QStringLiteral("失败"))}).offersAccessibilitySettings);
    EXPECT_FALSE(sourceIssueBannerContent({applicationIssue(false)}).offersAccessibilitySettings);
    // Anywhere in the list, not only as the first issue (whose title it then does not give).
    const SourceIssueBannerContent mixed =
        sourceIssueBannerContent({catalogIssue(QStringLiteral("失败")), applicationIssue(true)});
    // The offer looks at the whole list while the title comes from the first issue, so the banner
    // can carry the catalog's title and still offer the settings.
    EXPECT_TRUE(mixed.offersAccessibilitySettings);
    EXPECT_EQ(mixed.title, QStringLiteral("窗口目录刷新失败"));
    // Alone in the list the permission issue is also the first, and now its own title shows.
    EXPECT_EQ(sourceIssueBannerContent({applicationIssue(true)}).title,
              QStringLiteral("需要辅助功能权限才能读取 App 窗口"));
}

} // namespace
} // namespace sorvan::test
