/*
 * Checks how the simulated workspace finds and opens installed applications. The fixture installs
 * one application and drives the desktop from a virtual clock, so a test opens it through open(),
 * moves the clock and then looks at the desktop's windows and running applications. Failures come
 * back through the completion as an exception pointer, which errorCode() turns into a comparable
 * pair.
 */
#include "SimTestSupport.h"

#include "foundation/VirtualClock.h"
#include "platform/ErrorObject.h"
#include "platform/SystemWorkspace.h"

#include <chrono>
#include <optional>

namespace sorvan::sim {
namespace {

using namespace std::chrono_literals;
using platform::RunningApplication;

const QString notesID = QStringLiteral("com.example.notes");
const QString notesPath = QStringLiteral("/Applications/Notes.app");

// An installed application that shows one window 300 ms after it is opened.
class SimInstalledApplications : public SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        // The desktop gets the clock before anything is opened, because the window delay below is
        // measured on it.
        sim().useClock(clock);
        SimInstalledApplication notes;
        notes.bundleIdentifier = notesID;
        notes.path = notesPath;
        notes.displayName = QStringLiteral("Notes.app");
        notes.processName = QStringLiteral("Notes");
        SimWindow window;
        // An x of 1500 puts the window on the second display, which starts at 1440. The test of
        // background launching relies on this when it expects Space 3.
        window.bounds = {1500, 100, 600, 400};
        window.title = QStringLiteral("Untitled");
        notes.windowsOnOpen = {window};
        notes.windowDelay = 300ms;
        sim().desktop().installApplication(notes);
    }

    struct Opened {
        std::optional<RunningApplication> application;
        std::exception_ptr error;
        int completions = 0;
    };

    // The completion writes into a local through a reference, so open() relies on it having run by
    // the time openApplication returns. Counting the completions lets a test notice one that came
    // twice or not at all.
    Opened open(const QUrl& url, bool activates)
    {
        Opened opened;
        sim().system().workspace->openApplication(
            url, platform::OpenConfiguration{activates},
            [&](std::optional<RunningApplication> application, std::exception_ptr error) {
                opened.application = std::move(application);
                opened.error = std::move(error);
                ++opened.completions;
            });
        return opened;
    }

    std::vector<SimWindow> windowsOf(std::int32_t pid)
    {
        std::vector<SimWindow> windows;
        for (const SimWindow& w : sim().desktop().snapshot().windows) {
            if (w.ownerPID == pid) {
                windows.push_back(w);
            }
        }
        return windows;
    }

    // An exception pointer can't be inspected directly, so the error is rethrown and caught by
    // type. No error, or an exception of another type, gives an empty domain and code 0, which
    // matches none of the expected pairs.
    static std::pair<QString, long long> errorCode(const std::exception_ptr& error)
    {
        if (!error) {
            return {};
        }
        try {
            std::rethrow_exception(error);
        } catch (const platform::ErrorObject& object) {
            return {object.domain(), object.code()};
        } catch (...) {
        }
        return {};
    }

    // A fixed start time makes the launch date exact: the test can compare it with clock.now()
    // without a tolerance.
    VirtualClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC)};
};

TEST_F(SimInstalledApplications, AreFoundByBundleIdentifierAndShownByTheirDisplayName)
{
    const platform::SystemWorkspace& workspace = *sim().system().workspace;
    EXPECT_EQ(workspace.urlForApplication(notesID), QUrl::fromLocalFile(notesPath));
    EXPECT_EQ(workspace.urlForApplication(QStringLiteral("com.example.absent")), std::nullopt);
    EXPECT_EQ(workspace.urlForApplication(QString()), std::nullopt);
    EXPECT_EQ(workspace.displayName(notesPath), QStringLiteral("Notes.app"));
    // A path where nothing was installed still gets a name, namely its last component.
    EXPECT_EQ(workspace.displayName(QStringLiteral("/Applications/Other.app")), QStringLiteral("Other.app"));
}

TEST_F(SimInstalledApplications, OpeningWithoutActivationLaunchesInTheBackground)
{
    const Opened opened = open(QUrl::fromLocalFile(notesPath), false);

    EXPECT_EQ(opened.completions, 1);
    EXPECT_FALSE(opened.error);
    ASSERT_TRUE(opened.application);
    EXPECT_EQ(opened.application->bundleIdentifier, notesID);
    EXPECT_EQ(opened.application->localizedName, QStringLiteral("Notes"));
    EXPECT_EQ(opened.application->launchDate, clock.now());
    EXPECT_FALSE(opened.application->isActive);
    // The desktop keeps the request along with its activation flag, so the test can see what was
    // asked as well as what came of it.
    EXPECT_EQ(sim().desktop().openRequests(), (std::vector<SimOpenRequest>{{QUrl::fromLocalFile(notesPath), false}}));

    const std::int32_t pid = opened.application->processIdentifier;
    // The application was opened at 0 ms and advanceTo counts from the clock's start, so 299 ms is
    // the last millisecond without the window.
    clock.advanceTo(299ms);
    EXPECT_TRUE(windowsOf(pid).empty());
    clock.advanceTo(300ms);
    const std::vector<SimWindow> windows = windowsOf(pid);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].title, QStringLiteral("Untitled"));
    EXPECT_EQ(windows[0].spaces, (std::set<std::uint64_t>{3})) << "the current Space of the display under it";
}

TEST_F(SimInstalledApplications, OpeningARunningApplicationStartsNoSecondProcess)
{
    const std::int32_t pid = open(QUrl::fromLocalFile(notesPath), false).application->processIdentifier;
    // Lets the window of the first launch appear, so that the second request meets an application
    // that already shows one.
    clock.advanceTo(300ms);
    const Opened again = open(QUrl::fromLocalFile(notesPath), true);
    ASSERT_TRUE(again.application);
    EXPECT_EQ(again.application->processIdentifier, pid);
    EXPECT_TRUE(again.application->isActive) << "this request asked for activation";
    // A second window caused by the request at 300 ms would be due at 600 ms, so waiting until 1 s
    // would reveal it.
    clock.advanceTo(1s);
    EXPECT_EQ(windowsOf(pid).size(), 1u) << "it already showed a window";
    EXPECT_EQ(sim().system().workspace->runningApplications(notesID).size(), 1u);
}

TEST_F(SimInstalledApplications, AFailedOpenReportsTheSystemErrorAndLaunchesNothing)
{
    // Installing the changed copy at the same path takes the place of the entry from SetUp, so the
    // open below meets the scripted failure.
    SimInstalledApplication broken = sim().desktop().snapshot().installedApplications.front();
    broken.openFailure = SimOpenFailure{QStringLiteral("NSOSStatusErrorDomain"), -10810, QStringLiteral("launch failed")};
    sim().desktop().installApplication(broken);

    const Opened opened = open(QUrl::fromLocalFile(notesPath), false);
    EXPECT_EQ(opened.completions, 1);
    EXPECT_FALSE(opened.application);
    EXPECT_EQ(errorCode(opened.error), (std::pair<QString, long long>{QStringLiteral("NSOSStatusErrorDomain"), -10810}));
    EXPECT_TRUE(sim().system().workspace->runningApplications(notesID).empty());
}

TEST_F(SimInstalledApplications, NothingOpensAtALocationWithoutAnApplication)
{
    const Opened opened = open(QUrl::fromLocalFile(QStringLiteral("/Applications/None.app")), false);
    EXPECT_FALSE(opened.application);
    // The pair also proves that an error arrived at all, since errorCode() gives an empty domain
    // when there is none.
    EXPECT_EQ(errorCode(opened.error), (std::pair<QString, long long>{QStringLiteral("NSCocoaErrorDomain"), 260}));
}

} // namespace
} // namespace sorvan::sim
