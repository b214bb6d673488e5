#include "foundation/VirtualLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/WorkspaceNotifications.h"
#include "platform/sim/SimWorkspaceNotifications.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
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
    ObservationToken observation = center->addObserver(platform::WorkspaceNotifications::activeSpaceDidChange,
                                                       nullptr, [this](const platform::Notification&) { ++posts; });
};

TEST_F(SimWorkspaceNotificationsTest, OnlyAChangeOfACurrentSpacePosts)
{
    std::optional<SimWorkspaceNotifications> notifications(std::in_place, desktop, center);
    const SimSpace added = desktop->addSpace(2);
    loop.runUntilIdle();
    EXPECT_EQ(posts, 0) << "adding a Space that is not current";

    desktop->setCurrentSpace(1, 2);
    loop.runUntilIdle();
    EXPECT_EQ(posts, 1);

    // From another thread, as the window server would: queued to the main executor.
    std::thread([&] { desktop->setCurrentSpace(2, added.id); }).join();
    EXPECT_EQ(posts, 1);
    loop.runUntilIdle();
    EXPECT_EQ(posts, 2);

    notifications.reset();
    desktop->setCurrentSpace(1, 1);
    loop.runUntilIdle();
    EXPECT_EQ(posts, 2) << "nothing posts once it is gone";
}

TEST_F(SimWorkspaceNotificationsTest, LaunchesActivationsAndTerminationsPostTheirOwnNotifications)
{
    std::vector<QString> posted;
    std::vector<ObservationToken> observations;
    for (const QString& name : {platform::WorkspaceNotifications::didLaunchApplication,
                                platform::WorkspaceNotifications::didActivateApplication,
                                platform::WorkspaceNotifications::didTerminateApplication}) {
        observations.push_back(
            center->addObserver(name, nullptr, [&posted](const platform::Notification& n) { posted.push_back(n.name); }));
    }
    SimWorkspaceNotifications notifications(desktop, center);
    SimProcess notes = desktop->launchProcess(SimProcess{0, QStringLiteral("com.example.notes"), QStringLiteral("notes"), QDateTime()});
    SimProcess mail = desktop->launchProcess(SimProcess{0, QStringLiteral("com.example.mail"), QStringLiteral("mail"), QDateTime()});
    desktop->setFrontmostApplication(notes.pid);
    desktop->setFrontmostApplication(notes.pid);
    desktop->updateProcess(mail.pid, [](SimProcess& process) { process.terminated = true; });
    desktop->terminateProcess(notes.pid);
    loop.runUntilIdle();

    const std::vector<QString> expected{
        platform::WorkspaceNotifications::didLaunchApplication, platform::WorkspaceNotifications::didLaunchApplication,
        platform::WorkspaceNotifications::didActivateApplication,  // once: the second made no change
        platform::WorkspaceNotifications::didTerminateApplication,  // marked terminated
        platform::WorkspaceNotifications::didTerminateApplication};
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(posts, 0) << "no Space changed";
}

} // namespace
} // namespace sorvan::sim
