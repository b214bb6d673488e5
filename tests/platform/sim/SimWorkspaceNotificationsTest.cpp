/*
 * Checks which notifications a change of the simulated desktop posts, on which centre and in what
 * order. A SimWorkspaceNotifications object joins a desktop to one or two notification centres,
 * and the centres deliver through the executor of a virtual loop. A change therefore reaches no
 * observer until the test runs the loop, which is why runUntilIdle comes between a change and the
 * check of its result. The first fixture covers timing, threads and lifetime; the second runs a
 * table of single changes against the exact posts expected.
 */
#include "foundation/VirtualLoop.h"
#include "platform/ApplicationNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/WorkspaceNotifications.h"
#include "platform/sim/SimWorkspaceNotifications.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <asio/post.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace sorvan::sim {
namespace {

class SimWorkspaceNotificationsTest : public ::testing::Test {
protected:
    VirtualLoop loop;
    std::shared_ptr<platform::NotificationCenter> center = std::make_shared<platform::NotificationCenter>(loop.executor());
    std::shared_ptr<SimDesktop> desktop = SimDesktop::create(SimDesktopHarness::twoDisplaysWithMenuBar());
    int posts = 0;
    // Declared after center and posts because its initialiser uses the one and its observer writes
    // the other, and members are initialised in the order of declaration. It counts Space changes
    // alone; other notifications leave posts as it is.
    ObservationToken observation = center->addObserver(platform::WorkspaceNotifications::activeSpaceDidChange,
                                                       nullptr, [this](const platform::Notification&) { ++posts; });
};

TEST_F(SimWorkspaceNotificationsTest, OnlyAChangeOfACurrentSpacePosts)
{
    // Held in an optional so that the test can destroy it halfway through with reset while the
    // desktop and the centre live on.
    std::optional<SimWorkspaceNotifications> notifications(std::in_place, desktop, center);
    // The new Space goes to display 2 but does not become its current one, so nothing is posted.
    const SimSpace added = desktop->addSpace(2);
    loop.runUntilIdle();
    EXPECT_EQ(posts, 0) << "adding a Space that is not current";

    // The display comes first and the Space second: display 1 switches to Space 2.
    desktop->setCurrentSpace(1, 2);
    loop.runUntilIdle();
    EXPECT_EQ(posts, 1);

    // From another thread, as the window server would: queued to the main executor.
    std::thread([&] { desktop->setCurrentSpace(2, added.id); }).join();
    // The thread has been joined, so the change is complete, yet the count has not moved: delivery
    // waits for the loop to run.
    EXPECT_EQ(posts, 1);
    loop.runUntilIdle();
    EXPECT_EQ(posts, 2);

    notifications.reset();
    // Display 1 is on Space 2 by now, so this is a real change and would have raised the count to
    // 3 had the object still been there.
    desktop->setCurrentSpace(1, 1);
    loop.runUntilIdle();
    EXPECT_EQ(posts, 2) << "nothing posts once it is gone";
}

TEST_F(SimWorkspaceNotificationsTest, AChangeMadeOnTheMainExecutorIsDeliveredAfterIt)
{
    SimWorkspaceNotifications notifications(desktop, center);
    // Starts at a value the counter cannot have, so the check for 0 also fails if the posted task
    // never ran.
    int postsDuringTheChange = -1;
    // The change runs inside a task of the same executor that delivers the notifications. The
    // count is copied before the task returns, so an observer called directly from setCurrentSpace
    // would show up as 1.
    asio::post(loop.executor(), [&] {
        desktop->setCurrentSpace(1, 2);
        postsDuringTheChange = posts;
    });
    loop.runUntilIdle();
    EXPECT_EQ(postsDuringTheChange, 0) << "no observer runs inside the desktop's change";
    EXPECT_EQ(posts, 1);
}

TEST_F(SimWorkspaceNotificationsTest, LaunchesActivationsAndTerminationsPostTheirOwnNotifications)
{
    // The three observers append to one list, so the order between different notifications is
    // checked as well as their number.
    std::vector<QString> posted;
    std::vector<ObservationToken> observations;
    for (const QString& name : {platform::WorkspaceNotifications::didLaunchApplication,
                                platform::WorkspaceNotifications::didActivateApplication,
                                platform::WorkspaceNotifications::didTerminateApplication}) {
        observations.push_back(
            center->addObserver(name, nullptr, [&posted](const platform::Notification& n) { posted.push_back(n.name); }));
    }
    // Created after the observers are added and before the first launch, so both launches are
    // recorded.
    SimWorkspaceNotifications notifications(desktop, center);
    // The process goes in with pid 0, and the returned one carries the pid that later calls use.
    // It has to differ from 0, which setFrontmostApplication takes as no application.
    SimProcess notes = desktop->launchProcess(SimProcess{0, QStringLiteral("com.example.notes"), QStringLiteral("notes"), QDateTime()});
    SimProcess mail = desktop->launchProcess(SimProcess{0, QStringLiteral("com.example.mail"), QStringLiteral("mail"), QDateTime()});
    desktop->setFrontmostApplication(notes.pid);
    desktop->setFrontmostApplication(notes.pid);
    // Setting the flag through updateProcess counts as a termination just as terminateProcess
    // does.
    desktop->updateProcess(mail.pid, [](SimProcess& process) { process.terminated = true; });
    // This application is frontmost when it ends, and still only its termination is posted: no
    // activation of another one follows.
    desktop->terminateProcess(notes.pid);
    loop.runUntilIdle();

    const std::vector<QString> expected{
        platform::WorkspaceNotifications::didLaunchApplication, platform::WorkspaceNotifications::didLaunchApplication,
        platform::WorkspaceNotifications::didActivateApplication,  // once: the second made no change
        platform::WorkspaceNotifications::didTerminateApplication,  // marked terminated
        platform::WorkspaceNotifications::didTerminateApplication};
    // Six changes give five posts: two launches, one activation and two terminations.
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(posts, 0) << "no Space changed";
}


// One change of the desktop and the notifications it posts, in order, on either centre.
struct PostCase {
    // Becomes part of the test's name, so it must be unique within the table and made of letters,
    // digits or underscores.
    const char* name;
    // Gets the pid of an application that is already running when the change is made.
    std::function<void(SimDesktop&, std::int32_t app)> change;
    // The whole sequence expected on each centre; an empty list means that nothing may be posted
    // there.
    std::vector<QString> workspacePosts;
    std::vector<QString> defaultPosts;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const PostCase& c, std::ostream* os) { *os << c.name; }

// Runs one desktop change per case with both centres on the same loop. The same names are recorded
// on either centre, so a notification posted on the wrong one is caught too.
class SimWorkspacePostsTest : public ::testing::TestWithParam<PostCase> {
protected:
    // Records every name of interest posted on a centre, in order.
    static std::vector<ObservationToken> record(platform::NotificationCenter& center, std::vector<QString>& into)
    {
        std::vector<ObservationToken> tokens;
        for (const QString& name : {platform::WorkspaceNotifications::activeSpaceDidChange,
                                    platform::WorkspaceNotifications::didLaunchApplication,
                                    platform::WorkspaceNotifications::didTerminateApplication,
                                    platform::WorkspaceNotifications::didHideApplication,
                                    platform::WorkspaceNotifications::didUnhideApplication,
                                    platform::WorkspaceNotifications::didActivateApplication,
                                    platform::ApplicationNotifications::didChangeScreenParameters,
                                    platform::ApplicationNotifications::accessibilityTrustDidChange}) {
            // The observer keeps a reference to the list, so the list must outlive the
            // registration.
            tokens.push_back(center.addObserver(name, nullptr,
                                                [&into](const platform::Notification& n) { into.push_back(n.name); }));
        }
        return tokens;
    }

    VirtualLoop loop;
    std::shared_ptr<platform::NotificationCenter> workspaceCenter =
        std::make_shared<platform::NotificationCenter>(loop.executor());
    std::shared_ptr<platform::NotificationCenter> defaultCenter =
        std::make_shared<platform::NotificationCenter>(loop.executor());
    std::shared_ptr<SimDesktop> desktop = SimDesktop::create(SimDesktopHarness::twoDisplaysWithMenuBar());
};

TEST_P(SimWorkspacePostsTest, PostsWhatTheSystemWould)
{
    SimProcess notes;
    notes.bundleIdentifier = QStringLiteral("com.example.notes");
    notes.name = QStringLiteral("Notes");
    // Launched before anything listens, so this launch appears in no case's expected posts.
    const std::int32_t app = desktop->launchProcess(notes).pid;
    // Declared before the tokens, so the lists are destroyed after them and the observers never
    // refer to a dead list.
    std::vector<QString> workspacePosts;
    std::vector<QString> defaultPosts;
    const auto workspaceTokens = record(*workspaceCenter, workspacePosts);
    const auto defaultTokens = record(*defaultCenter, defaultPosts);
    // The third argument names the centre for screen and accessibility changes; Spaces and
    // applications post on the second.
    const SimWorkspaceNotifications notifications(desktop, workspaceCenter, defaultCenter);

    GetParam().change(*desktop, app);
    // One run delivers what the whole change has queued, even when the change took several steps.
    loop.runUntilIdle();

    EXPECT_EQ(workspacePosts, GetParam().workspacePosts);
    EXPECT_EQ(defaultPosts, GetParam().defaultPosts);
}

using WN = platform::WorkspaceNotifications;

// Each case is checked on a fresh fixture, so the changes do not build on one another. The
// function at the end turns a case's name into the test's suffix, for example
// Changes/SimWorkspacePostsTest.PostsWhatTheSystemWould/Launch.
INSTANTIATE_TEST_SUITE_P(
    Changes, SimWorkspacePostsTest,
    ::testing::Values(
        PostCase{"Launch",
                 [](SimDesktop& d, std::int32_t) {
                     SimProcess mail;
                     mail.bundleIdentifier = QStringLiteral("com.example.mail");
                     mail.name = QStringLiteral("Mail");
                     d.launchProcess(mail);
                 },
                 {WN::didLaunchApplication},
                 {}},
        PostCase{"Terminate", [](SimDesktop& d, std::int32_t app) { d.terminateProcess(app); },
                 {WN::didTerminateApplication}, {}},
        PostCase{"Hide", [](SimDesktop& d, std::int32_t app) { d.setApplicationHidden(app, true); },
                 {WN::didHideApplication}, {}},
        PostCase{"Unhide",
                 [](SimDesktop& d, std::int32_t app) {
                     // Hiding through updateProcess posts as well, which is why this case expects
                     // a hide before the unhide.
                     d.updateProcess(app, [](SimProcess& p) { p.hidden = true; });
                     d.setApplicationHidden(app, false);
                 },
                 {WN::didHideApplication, WN::didUnhideApplication},
                 {}},
        PostCase{"Activate", [](SimDesktop& d, std::int32_t app) { d.setFrontmostApplication(app); },
                 {WN::didActivateApplication}, {}},
        PostCase{"NoFrontmostActivatesNothing", [](SimDesktop& d, std::int32_t) { d.setFrontmostApplication(0); },
                 {}, {}},
        PostCase{"WindowMovesPostNothing",
                 [](SimDesktop& d, std::int32_t app) {
                     SimWindow window;
                     window.ownerPID = app;
                     window.bounds = {10, 40, 300, 200};
                     window.spaces = {1};
                     const std::uint32_t number = d.openWindow(window).number;
                     // The bounds really change, from 10, 40 to 20, 50, so the silence is not due
                     // to an unchanged value.
                     d.setWindowBounds(number, {20, 50, 300, 200});
                 },
                 {}, {}},
        PostCase{"SpaceSwitch", [](SimDesktop& d, std::int32_t) { d.setCurrentSpace(1, 2); },
                 {WN::activeSpaceDidChange}, {}},
        PostCase{"DisplayAdded",
                 [](SimDesktop& d, std::int32_t) {
                     SimDisplay third;
                     third.name = QStringLiteral("Third");
                     third.frame = {3360, 0, 1280, 800};
                     third.visibleFrame = third.frame;
                     // One call posts on both centres: the Space change on the workspace one and
                     // the screen change on the default one.
                     d.addDisplay(third);
                 },
                 // The new display's Space is one more current Space.
                 {WN::activeSpaceDidChange},
                 {platform::ApplicationNotifications::didChangeScreenParameters}},
        // The person turned Sorvan's switch in the system's settings, either way.
        PostCase{"AccessibilityTakenAwayAndAllowedAgain",
                 [](SimDesktop& d, std::int32_t) {
                     // Trust starts out granted, so both calls are changes. The loop does not run
                     // between them, yet two posts are expected: they are not merged although
                     // trust ends where it began.
                     d.setAccessibilityTrusted(false);
                     d.setAccessibilityTrusted(true);
                 },
                 {},
                 {platform::ApplicationNotifications::accessibilityTrustDidChange,
                  platform::ApplicationNotifications::accessibilityTrustDidChange}},
        PostCase{"AccessibilityUnchangedPostsNothing",
                 [](SimDesktop& d, std::int32_t) { d.setAccessibilityTrusted(true); }, {}, {}}),
    [](const ::testing::TestParamInfo<PostCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::sim
