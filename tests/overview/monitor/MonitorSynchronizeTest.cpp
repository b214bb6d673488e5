/*
 * Checks what synchronize does: it reads the permission, drops observations that no longer hold
 * and observes running applications that are not observed yet. The tests read its work from the
 * log, where a newly observed application gives an observer record, three application
 * registrations, an inventory of its windows and then the registrations for each window. A
 * repeated call writes just what changed, so tests remember the record count and look at the names
 * after it.
 */
#include "MonitorTestSupport.h"

#include <set>

namespace sorvan::test {
namespace {

namespace AXErrorCode = platform::AXErrorCode;

using MonitorSynchronize = MonitorTest;

// A set, so an application with several observer records counts once.
std::set<std::int32_t> observedPIDs(const std::vector<json::Value>& observerRecords)
{
    std::set<std::int32_t> pids;
    for (const json::Value& record : observerRecords) {
        pids.insert(record.at("pid").get<std::int32_t>());
    }
    return pids;
}

TEST_F(MonitorSynchronize, ObservesTheApplicationAndEachOfItsWindows)
{
    monitor().synchronize();

    QStringList expected{QStringLiteral("permission"), QStringLiteral("observer"),
                         QStringLiteral("registration:AXWindowCreated"),
                         QStringLiteral("registration:AXFocusedWindowChanged"),
                         QStringLiteral("registration:AXMainWindowChanged"), QStringLiteral("inventory")};
    // The names come from the monitor's own list, so this checks that each is registered in that
    // order, and not what the list holds.
    for (const QString& name : WindowNotificationMonitor::windowNotifications()) {
        expected << QStringLiteral("registration:") + name;
    }
    EXPECT_EQ(recordNames(), expected);
    const std::vector<json::Value> all = records();
    // The positions follow from the names just compared: 0 is the permission, 1 the observer, 2 to
    // 4 the application's registrations, 5 the inventory and 6 the first registration for the
    // window.
    EXPECT_EQ(all[0].at("detail"), "AXIsProcessTrusted=true");
    EXPECT_EQ(all[1].at("axError"), 0);
    EXPECT_EQ(all[2].at("detail"), "scope=application; elapsedMs=0");
    EXPECT_FALSE(all[2].contains("windowID"));
    EXPECT_EQ(all[5].at("detail"), "AXWindows count=1");
    EXPECT_EQ(all[6].at("windowID"), window_.number);
    EXPECT_EQ(all[6].at("detail"), "scope=window; elapsedMs=0");

    monitor().synchronize();
    EXPECT_EQ(records().size(), all.size()) << "nothing changed, nothing written";
}

TEST_F(MonitorSynchronize, AWindowSubscriptionWaitsAtMostAQuarterOfASecondForAHangingApplication)
{
    sim::SimElementScript hangs;
    // Time blocked on the element passes on the loop's virtual clock, so the log can be held to
    // exactly 250 ms for each registration.
    hangs.hangs = true;
    sim().desktop().scriptWindowElement(window_.number, hangs);
    monitor().synchronize();

    const std::vector<json::Value> windowRegistrations = [&] {
        std::vector<json::Value> found;
        for (const json::Value& record : recordsNamed(QStringLiteral("registration"))) {
            // Registrations for the application carry no windowID, which tells the two scopes
            // apart.
            if (record.contains("windowID")) {
                found.push_back(record);
            }
        }
        return found;
    }();
    // One for each notification a window is subscribed to; a timeout on one does not stop the
    // rest.
    ASSERT_EQ(windowRegistrations.size(), 8u);
    for (const json::Value& record : windowRegistrations) {
        EXPECT_EQ(record.at("axError"), AXErrorCode::cannotComplete);
        EXPECT_EQ(record.at("detail"), "scope=window; elapsedMs=250");
    }
}

TEST_F(MonitorSynchronize, LogsThePermissionFirstAndOnEachChangeAndDetachesEveryObservationWithoutIt)
{
    sim().launchApp(QStringLiteral("com.example.mail"));
    monitor().synchronize();
    const std::size_t first = records().size();

    sim().desktop().setAccessibilityTrusted(false);
    monitor().synchronize();
    EXPECT_EQ(recordNames(first),
              (QStringList{QStringLiteral("permission"), QStringLiteral("detached"), QStringLiteral("detached")}));
    EXPECT_EQ(records()[first].at("detail"), "AXIsProcessTrusted=false");
    EXPECT_FALSE(records()[first].contains("pid"));

    const std::size_t second = records().size();
    monitor().synchronize();
    EXPECT_EQ(records().size(), second);

    sim().desktop().setAccessibilityTrusted(true);
    monitor().synchronize();
    EXPECT_EQ(recordNames(second).front(), QStringLiteral("permission"));
    // Two observers from the first call and two from the last: regaining the permission observes
    // both applications afresh.
    EXPECT_EQ(recordsNamed(QStringLiteral("observer")).size(), 4u);
}

TEST_F(MonitorSynchronize, NeverObservesItselfAnAccessoryOrAnApplicationWithoutBundle)
{
    sim().desktop().launchProcess(sim::SimProcess{0, QStringLiteral("com.example.helper"), QStringLiteral("helper"),
                                                  QDateTime(), platform::ApplicationActivationPolicy::accessory});
    sim().desktop().launchProcess(sim::SimProcess{0, QString(), QStringLiteral("tool"), QDateTime()});
    monitor().synchronize();
    // This program, the accessory and the process without a bundle identifier are running as well,
    // yet the set holds one pid.
    EXPECT_EQ(observedPIDs(recordsNamed(QStringLiteral("observer"))), std::set<std::int32_t>{notes_.pid});
}

TEST_F(MonitorSynchronize, AFailedObserverIsTriedAgainAtTheNextSynchronisation)
{
    sim().desktop().failObserverCreation(notes_.pid, AXErrorCode::failure);
    monitor().synchronize();
    // Without an observer there is nothing to register with, so neither registrations nor an
    // inventory follow.
    EXPECT_EQ(recordNames(), (QStringList{QStringLiteral("permission"), QStringLiteral("observer")}));
    EXPECT_EQ(records()[1].at("axError"), AXErrorCode::failure);

    sim().desktop().failObserverCreation(notes_.pid, AXErrorCode::success);
    monitor().synchronize();
    EXPECT_EQ(recordsNamed(QStringLiteral("observer")).back().at("axError"), 0);
    // One in the whole log, as the failed attempt wrote none.
    EXPECT_EQ(recordsNamed(QStringLiteral("inventory")).size(), 1u);
}

TEST_F(MonitorSynchronize, AProcessRelaunchedUnderTheSamePidIsDetachedThenObservedAgain)
{
    monitor().synchronize();
    const std::size_t before = records().size();
    sim().desktop().terminateProcess(notes_.pid);
    sim::SimProcess relaunched = notes_;
    relaunched.launchDate = notes_.launchDate.addSecs(60);
    // Bundle and pid are the same, so the launch date 60 seconds later is what tells the new
    // process from the old.
    sim().desktop().launchProcess(relaunched);

    monitor().synchronize();
    // The relaunched process has no windows, so the list ends at the inventory.
    EXPECT_EQ(recordNames(before),
              (QStringList{QStringLiteral("detached"), QStringLiteral("observer"),
                           QStringLiteral("registration:AXWindowCreated"),
                           QStringLiteral("registration:AXFocusedWindowChanged"),
                           QStringLiteral("registration:AXMainWindowChanged"), QStringLiteral("inventory")}));
    const std::vector<json::Value> all = records();
    EXPECT_EQ(all[before].at("launchDate"), notes_.launchDate.toSecsSinceEpoch());
    EXPECT_EQ(all[before + 1].at("launchDate"), relaunched.launchDate.toSecsSinceEpoch());

    loop_.runUntilIdle();  // the old observer's notifications of the quit are gone with it
    EXPECT_TRUE(events_.empty());
}

} // namespace
} // namespace sorvan::test
