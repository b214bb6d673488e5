/*
 * These tests drive the simulated accessibility observer from subscription to delivery. The
 * fixture opens a window and schedules an observer on the test's loop; a test subscribes to an
 * element, changes the desktop and runs the loop, which hands queued notifications to a recording
 * callback. The callback appends to a list shared through the fixture, and the tests compare that
 * list with the names they expect, in order. Two parameterised suites reuse the fixture, one with
 * a desktop change per notification and one with a way of cancelling per case. Deliveries wait for
 * the loop, so a test must run it before it looks for them.
 */
#include "SimTestSupport.h"

#include "foundation/VirtualLoop.h"
#include "platform/Accessibility.h"

#include <functional>
#include <vector>

namespace sorvan::sim {
namespace {

namespace AXErrorCode = platform::AXErrorCode;
namespace AXNotification = platform::AXNotification;

struct Heard {
    platform::AccessibilityElement element;
    QString notification;
};

// One application with one window, and an observer of it whose callback records what it hears;
// notifications run on the test's loop.
class SimObserver : public SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        app_ = sim().launchApp(QStringLiteral("com.example.notes"));
        window_ = sim().openWindow(app_, {{100, 100}, {400, 300}});
        // A failed assertion here marks SetUp as failed, and GoogleTest then skips the test body,
        // so the tests can dereference observer_ without checking it.
        ASSERT_EQ(accessibility().createObserver(app_.pid, recorder(), observer_), AXErrorCode::success);
        observer_->schedule(loop_.executor());
    }

    platform::Accessibility& accessibility() { return *sim().system().accessibility; }
    platform::AccessibilityObserverCallback recorder()
    {
        // The lambda captures the fixture and reads observer_ when it is called, not when it is
        // made, so it can be passed to createObserver before observer_ has been filled.
        return [this](const platform::AccessibilityObserverObject& observer, const platform::AccessibilityElement& element,
                      const QString& notification) {
            // Only the observer held in observer_ may deliver. A recorder given to a second
            // observer fails here as soon as that observer calls it.
            EXPECT_EQ(&observer, observer_.get());
            heard_.push_back({element, notification});
        };
    }
    platform::AccessibilityElement windowElement() { return sim().windowElement(window_); }
    platform::AccessibilityElement applicationElement() { return accessibility().createApplication(app_.pid); }
    QStringList heardNames() const
    {
        QStringList names;
        for (const Heard& heard : heard_) {
            names << heard.notification;
        }
        return names;
    }

    // Declared before observer_, so it is destroyed after it: the scheduled observer goes away
    // while the loop it was scheduled on still exists.
    VirtualLoop loop_;
    SimProcess app_;
    SimWindow window_;
    platform::AccessibilityObserver observer_;
    std::vector<Heard> heard_;
};

// Pairs a notification with the desktop change that must raise it. The test applies the change to
// two windows in turn, so the function has to work from the window it is given and not from a
// fixed one.
struct ChangeCase {
    const char* name;
    QString notification;
    std::function<void(SimDesktop&, const SimWindow&)> change;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name when a
// test fails, instead of the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimObserverHearsWindowChanges : public SimObserver, public ::testing::WithParamInterface<ChangeCase> {};

// Changes a second window of the same process first, then the subscribed one. Exactly one name in
// the list shows that a subscription is matched by element and not merely by process.
TEST_P(SimObserverHearsWindowChanges, OnTheSubscribedWindowOnly)
{
    const ChangeCase& c = GetParam();
    const SimWindow other = sim().openWindow(app_, {{600, 100}, {400, 300}});
    // Fetched before the change because the Close case removes the window, while the final
    // comparison still needs its element.
    const platform::AccessibilityElement subscribed = windowElement();
    ASSERT_EQ(observer_->addNotification(subscribed, c.notification), AXErrorCode::success);

    c.change(sim().desktop(), other);
    c.change(sim().desktop(), window_);
    EXPECT_TRUE(heard_.empty()) << "delivered before the loop ran";
    loop_.runUntilIdle();

    // Stops the test when the list is empty, which keeps the front() below from reading a missing
    // entry.
    ASSERT_EQ(heardNames(), QStringList{c.notification});
    EXPECT_TRUE(platform::elementsEqual(heard_.front().element, subscribed));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SimObserverHearsWindowChanges,
    ::testing::Values(
        ChangeCase{"Move", AXNotification::moved,
                   [](SimDesktop& d, const SimWindow& w) { d.setWindowBounds(w.number, w.bounds.offsetBy(10, 0)); }},
        ChangeCase{"Resize", AXNotification::resized,
                   [](SimDesktop& d, const SimWindow& w) {
                       // Keeping the origin makes this a resize without a move: a window of 400 by
                       // 300 becomes 410 by 300 in the same place.
                       d.setWindowBounds(w.number, {w.bounds.origin, {w.bounds.width() + 10, w.bounds.height()}});
                   }},
        ChangeCase{"Minimise", AXNotification::windowMiniaturized,
                   [](SimDesktop& d, const SimWindow& w) { d.setWindowMinimized(w.number, true); }},
        ChangeCase{"Retitle", AXNotification::titleChanged,
                   [](SimDesktop& d, const SimWindow& w) {
                       d.updateWindow(w.number, [](SimWindow& window) { window.title = QStringLiteral("新标题"); });
                   }},
        ChangeCase{"Close", AXNotification::uiElementDestroyed,
                   [](SimDesktop& d, const SimWindow& w) { d.closeWindow(w.number); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Subscribes on the application element, so windows opened after the subscription are heard too.
// Opening one yields three of the four subscribed names; windowDeminiaturized stays silent until a
// window is restored.
TEST_F(SimObserver, TheApplicationHearsANewWindowAndItsFocus)
{
    for (const QString& name : {AXNotification::windowCreated, AXNotification::focusedWindowChanged,
                                AXNotification::mainWindowChanged, AXNotification::windowDeminiaturized}) {
        ASSERT_EQ(observer_->addNotification(applicationElement(), name), AXErrorCode::success);
    }
    const SimWindow created = sim().openWindow(app_, {{600, 100}, {400, 300}});
    loop_.runUntilIdle();
    EXPECT_EQ(heardNames(), (QStringList{AXNotification::windowCreated, AXNotification::focusedWindowChanged,
                                         AXNotification::mainWindowChanged}));
    // The first entry is windowCreated, and the element it carries is the new window's, not the
    // application element that was subscribed.
    EXPECT_TRUE(platform::elementsEqual(heard_.front().element, sim().windowElement(created)));

    // Empties the list so that the next comparison covers only the minimise and the restore.
    heard_.clear();
    sim().desktop().setWindowMinimized(created.number, true);
    sim().desktop().setWindowMinimized(created.number, false);
    loop_.runUntilIdle();
    // Two calls give five names: the focus and main-window pair, then the restore's own name, then
    // the pair again. The minimise has no name of its own here because windowMiniaturized was not
    // subscribed.
    EXPECT_EQ(heardNames(), (QStringList{AXNotification::focusedWindowChanged, AXNotification::mainWindowChanged,
                                         AXNotification::windowDeminiaturized, AXNotification::focusedWindowChanged,
                                         AXNotification::mainWindowChanged}));
}

// The guarantee owners rely on: a notification already queued is dropped once its
// subscription, the scheduling or the observer itself is gone.
struct CancelCase {
    const char* name;
    // Takes the owning handle by reference, so that a case can reset it and leave the fixture's
    // observer_ null.
    std::function<void(platform::AccessibilityObserver&, const platform::AccessibilityElement&)> cancel;
};

void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimObserverCancels : public SimObserver, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(SimObserverCancels, ANotificationAlreadyQueued)
{
    ASSERT_EQ(observer_->addNotification(windowElement(), AXNotification::moved), AXErrorCode::success);
    // Moves the window from x 100 to x 110, which queues a notification. The loop has not run yet,
    // so the cancel below comes between queuing and delivery.
    sim().desktop().setWindowBounds(window_.number, window_.bounds.offsetBy(10, 0));

    GetParam().cancel(observer_, windowElement());
    loop_.runUntilIdle();

    EXPECT_TRUE(heard_.empty());
    // The count must be above zero exactly when the observer still exists. Removing the
    // subscription and unscheduling leave observer_ set, so a counted call is expected although
    // the recorder heard nothing; after reset() the count has to be zero.
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("AXObserverCallback")) > 0, observer_ != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SimObserverCancels,
    ::testing::Values(CancelCase{"RemoveTheSubscription",
                                 [](platform::AccessibilityObserver& observer, const platform::AccessibilityElement& e) {
                                     EXPECT_EQ(observer->removeNotification(e, AXNotification::moved),
                                               AXErrorCode::success);
                                 }},
                      CancelCase{"Unschedule",
                                 [](platform::AccessibilityObserver& observer, const platform::AccessibilityElement&) {
                                     observer->unschedule();
                                 }},
                      CancelCase{"DestroyTheObserver",
                                 [](platform::AccessibilityObserver& observer, const platform::AccessibilityElement&) {
                                     observer.reset();
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimObserver, NothingIsDeliveredBeforeScheduling)
{
    platform::AccessibilityObserver unscheduled;
    ASSERT_EQ(accessibility().createObserver(app_.pid, recorder(), unscheduled), AXErrorCode::success);
    ASSERT_EQ(unscheduled->addNotification(windowElement(), AXNotification::moved), AXErrorCode::success);
    // With the scheduled observer gone, the unscheduled one is the only observer left that could
    // deliver.
    observer_.reset();

    sim().desktop().setWindowBounds(window_.number, window_.bounds.offsetBy(10, 0));
    loop_.runUntilIdle();
    EXPECT_TRUE(heard_.empty());
}

TEST_F(SimObserver, FailuresAreScriptedByProcessAndByNotification)
{
    platform::AccessibilityObserver refused;
    sim().desktop().failObserverCreation(app_.pid, AXErrorCode::failure);
    EXPECT_EQ(accessibility().createObserver(app_.pid, recorder(), refused), AXErrorCode::failure);
    EXPECT_EQ(refused, nullptr);
    // The scripted failure belongs to app_.pid. A pid that this test never launched gets
    // cannotComplete instead.
    EXPECT_EQ(accessibility().createObserver(4242, recorder(), refused), AXErrorCode::cannotComplete);

    // This script is keyed by notification name: titleChanged is refused, while moved on the same
    // window still succeeds below.
    sim().desktop().failNotificationSubscription(AXNotification::titleChanged, AXErrorCode::notificationUnsupported);
    EXPECT_EQ(observer_->addNotification(windowElement(), AXNotification::titleChanged),
              AXErrorCode::notificationUnsupported);
    EXPECT_EQ(observer_->addNotification(windowElement(), AXNotification::moved), AXErrorCode::success);
    // Repeating a subscription is an error rather than a silent success, and so is removing one
    // that was never added.
    EXPECT_EQ(observer_->addNotification(windowElement(), AXNotification::moved),
              AXErrorCode::notificationAlreadyRegistered);
    EXPECT_EQ(observer_->removeNotification(windowElement(), AXNotification::resized),
              AXErrorCode::notificationNotRegistered);

    // Withdrawing trust affects the observer that already exists as well as the creation of new
    // ones. The creation below answers apiDisabled although another failure was scripted for this
    // pid earlier.
    sim().desktop().setAccessibilityTrusted(false);
    EXPECT_EQ(observer_->addNotification(windowElement(), AXNotification::resized), AXErrorCode::apiDisabled);
    EXPECT_EQ(accessibility().createObserver(app_.pid, recorder(), refused), AXErrorCode::apiDisabled);
}

TEST_F(SimObserver, ASubscriptionToAHangingApplicationWaitsItsTimeOut)
{
    // Lets the time spent blocked pass on the loop's virtual clock, so the wait can be measured
    // exactly and without a real delay.
    sim().passBlockedTimeOn(loop_.clock());
    const platform::AccessibilityElement element = windowElement();
    ASSERT_EQ(element->setMessagingTimeout(0.25F), AXErrorCode::success);
    SimElementScript hangs;
    hangs.hangs = true;
    sim().desktop().scriptApplicationElement(app_.pid, hangs);

    const double before = loop_.clock().uptime();
    EXPECT_EQ(observer_->addNotification(element, AXNotification::moved), AXErrorCode::cannotComplete);
    // 0.25 is a power of two, so the float given as the time-out converts to double without a
    // rounding error.
    EXPECT_DOUBLE_EQ(loop_.clock().uptime() - before, 0.25);
}

} // namespace
} // namespace sorvan::sim
