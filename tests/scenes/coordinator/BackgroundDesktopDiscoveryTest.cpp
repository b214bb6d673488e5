/*
 * Checks what the coordinator's search for windows on background desktops answers about one
 * application: no value when there is nothing further to find, or a text saying why its windows
 * cannot be confirmed missing. The fixture opens one window and reads it through accessibility
 * into `known`. Each case then changes the simulated desktop, that list or both, the search runs
 * with the list, and the case's own check judges the answer. `known` is read before the case acts,
 * so a window added later is missing from it unless the case puts it there.
 */
#include "CoordinatorTest.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"
#include "platform/WindowList.h"

#include <functional>

namespace sorvan::test {
namespace {

// Passing only the separator as `argument` gives the fixed beginning of the text, so a check can
// match it without knowing which diagnostic follows.
QString coverageText(const QString& argument)
{
    return L10n::text(L10n::message("AX 未返回可用窗口，后台桌面发现覆盖范围仍待确认；不能据此确认缺窗口", argument));
}

// The notes application with one window accessibility lists, on display 1's current desktop.
class Discovery : public CoordinatorTest {
public:
    void SetUp() override
    {
        // The base fixture comes first: the launch, the window and the accessibility read below
        // all work on what it sets up.
        CoordinatorTest::SetUp();
        app = launchApp(QStringLiteral("com.example.notes"));
        window = openWindow(app, {100, 100, 400, 300});
        known = run(windowAccess->configurationWindows(token(app, window).application, std::nullopt, false));
    }

    // A window of the application that only the window server lists, on desktop 2.
    sim::SimWindow backgroundWindow(const sim::SimProcess& owner)
    {
        const sim::SimWindow hidden = openWindow(owner, {200, 200, 300, 200}, 2);
        // Only the accessibility element goes; the window itself stays on desktop 2. Closing the
        // window instead would leave the search nothing to find.
        sim().desktop().withdrawWindowElement(hidden.number);
        return hidden;
    }

    // `existing` is taken by value and moved on, so passing `known` hands over a copy and leaves
    // the fixture's list as it was.
    std::optional<QString> discover(std::vector<WorkspaceWindow> existing = {})
    {
        return run(coordinator->locationChecking().discoverBackgroundDesktopWindows(QStringLiteral("com.example.notes"),
                                                                                   std::move(existing)));
    }

    sim::SimProcess app;
    sim::SimWindow window;
    std::vector<WorkspaceWindow> known;  // what accessibility lists of the application
};

struct DiscoveryCase {
    const char* name;
    // Changes the desktop and the windows known already.
    std::function<void(Discovery&, sim::SimDesktop&)> prepare;
    // Receives no value when the search has nothing to report, so a check that reads the text
    // asserts that there is one first.
    std::function<void(const std::optional<QString>&)> check;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its reports;
// otherwise it would print the bytes of the struct.
void PrintTo(const DiscoveryCase& c, std::ostream* os)
{
    *os << c.name;
}

void nothingMoreToFind(const std::optional<QString>& found)
{
    // The streamed text is evaluated only when the expectation fails, which is when `found` holds
    // a value, so the dereference never meets an empty optional.
    EXPECT_FALSE(found) << found->toStdString();
}

class BackgroundDesktops : public Discovery, public ::testing::WithParamInterface<DiscoveryCase> {};

TEST_P(BackgroundDesktops, TellWhetherTheApplicationsWindowsCanBeConfirmedMissing)
{
    // The cases build on exactly one listed window: one of them copies `known.front()`, which
    // needs an element to be there.
    ASSERT_EQ(known.size(), 1u);
    ASSERT_TRUE(known.front().exactWindowID);
    // Has to come before the search: a case may append to `known`, and the list is copied only
    // when `discover` is called.
    GetParam().prepare(*this, sim().desktop());
    GetParam().check(discover(known));
}

INSTANTIATE_TEST_SUITE_P(
    Discovery, BackgroundDesktops,
    ::testing::Values(
        DiscoveryCase{"CleanReadsConfirmThereIsNothingElse", [](Discovery&, sim::SimDesktop&) {},
                      nothingMoreToFind},
        DiscoveryCase{"NoProcessRunningEvenWhenTheDesktopsAreUnreadable",
                      [](Discovery& t, sim::SimDesktop& desktop) {
                          desktop.terminateProcess(t.app.pid);
                          // The same null answer produces a text in the last case, where the
                          // application still runs. With its process gone, the unreadable desktops
                          // no longer matter.
                          desktop.answerManagedDisplaySpaces(sim::SimRawAnswer::null());
                      },
                      nothingMoreToFind},
        DiscoveryCase{"TwoWindowsOnAnotherDesktop",
                      [](Discovery& t, sim::SimDesktop&) {
                          // Three windows exist by now, the listed one and these two. The expected
                          // count is 2, so the listed one must not be counted.
                          t.backgroundWindow(t.app);
                          t.backgroundWindow(t.app);
                      },
                      [](const std::optional<QString>& found) {
                          EXPECT_EQ(found, L10n::text(L10n::message(
                                               "发现 ", std::size_t{2}, " 个此应用的系统窗口候选，但尚未取得精确 AX 控制身份；不能按缺窗口处理")));
                      }},
        DiscoveryCase{"KnownWindowsAreNotCountedAgain",
                      [](Discovery& t, sim::SimDesktop&) {
                          const sim::SimWindow hidden = t.backgroundWindow(t.app);
                          // Every field but the exact ID still describes the listed window, so the
                          // ID alone has to mark the hidden window as known.
                          WorkspaceWindow copy = t.known.front();
                          copy.exactWindowID = hidden.number;
                          t.known.push_back(copy);
                      },
                      nothingMoreToFind},
        DiscoveryCase{"WindowsAtAnotherLayerAreNotCounted",
                      [](Discovery& t, sim::SimDesktop& desktop) {
                          const sim::SimWindow hidden = t.backgroundWindow(t.app);
                          // A hidden window whose layer is left alone is counted, as the case with
                          // two windows shows; the changed layer is what takes this one out.
                          desktop.editWindowDescription(hidden.number, platform::WindowDescriptionKey::layer,
                                                                  platform::Value::fromSigned(3));
                      },
                      nothingMoreToFind},
        DiscoveryCase{"WindowsOfAnotherApplicationAreNotCounted",
                      [](Discovery& t, sim::SimDesktop&) {
                          t.backgroundWindow(t.launchApp(QStringLiteral("com.example.mail")));
                      },
                      nothingMoreToFind},
        DiscoveryCase{"ADesktopReadWithADiagnosticLeavesCoverageOpen",
                      [](Discovery&, sim::SimDesktop& desktop) {
                          // Only the window list of desktop 2 is unreadable. No window was hidden
                          // there, yet the answer may not be "nothing": a desktop that was not
                          // read could hold one.
                          desktop.answerSpaceWindows(2, sim::SimRawAnswer::null());
                      },
                      [](const std::optional<QString>& found) {
                          ASSERT_TRUE(found);
                          EXPECT_TRUE(found->startsWith(coverageText(QStringLiteral("；")))) << found->toStdString();
                          // Being longer than the prefix shows that something follows the
                          // separator; the diagnostic's own wording is left open.
                          EXPECT_GT(found->size(), coverageText(QStringLiteral("；")).size()) << "names the diagnostic";
                      }},
        DiscoveryCase{"UnreadableDesktopsCannotConfirmAnything",
                      [](Discovery&, sim::SimDesktop& desktop) {
                          desktop.answerManagedDisplaySpaces(sim::SimRawAnswer::null());
                      },
                      [](const std::optional<QString>& found) {
                          ASSERT_TRUE(found);
                          // Built with an empty detail, the error gives its fixed words, and
                          // matching them as a prefix accepts any detail after them.
                          const QString prefix = L10n::localizedDescription(WorkspaceLifecycleError::unavailable(QString()));
                          EXPECT_TRUE(found->startsWith(prefix)) << found->toStdString();
                      }}),
    CaseName());

} // namespace
} // namespace sorvan::test
