/*
 * Checks when the overview store's observable fields notify, what a fresh store holds, and that
 * its views throw when called from another thread. The notification tests attach their counters
 * after any seeding, so only the later writes are counted. A value written with set is compared
 * with the one held, while modify notifies even when its function changes nothing.
 */
#include "OverviewSamples.h"
#include "OverviewStoreFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace sorvan::test {
namespace {

// Counts the notifications of one observed field.
template <typename T>
struct Counter {
    // The callback holds this, so a Counter has to stay where it was built. Members are
    // initialised in declaration order, so count is zero before the subscription exists, and the
    // token is destroyed before count.
    explicit Counter(Observable<T>& field) : token(field.observe([this](const T&) { ++count; })) {}
    int count = 0;
    ObservationToken token;
};

class StoreObservation : public OverviewStoreFixture {};

TEST_F(StoreObservation, WritingTheHeldValueNotifiesNobody)
{
    const LiveProcessIdentity mail = processOf(QStringLiteral("com.apple.mail"), 42);
    store->allApplicationCards.set({applicationCard(1, mail, 9)});
    store->onScreenIdentities.set({{42, 9}});
    store->lastActionFailures.set({{windowIDOf(1), OverviewWindowActionFailure::unexpected(OverviewWindowActionFailure::Action::bringToFront, NSErrorSnapshot())}});
    Counter cards(store->allApplicationCards);
    Counter onScreen(store->onScreenIdentities);
    Counter failures(store->lastActionFailures);
    Counter failure(store->visibilityFailure);
    Counter scope(store->windowScope);

    // The cards are built again from the same arguments, so silence here shows that the field
    // compares by value and not by object.
    store->allApplicationCards.set({applicationCard(1, mail, 9)});
    store->onScreenIdentities.set({{42, 9}});
    store->lastActionFailures.set({{windowIDOf(1), OverviewWindowActionFailure::unexpected(OverviewWindowActionFailure::Action::bringToFront, NSErrorSnapshot())}});
    store->visibilityFailure.set(std::nullopt);
    // This scope and the empty failure above are what a fresh store already holds, so neither
    // needed seeding before the counters.
    store->windowScope.set(OverviewWindowScope::current);

    EXPECT_EQ(cards.count + onScreen.count + failures.count + failure.count + scope.count, 0);
}

TEST_F(StoreObservation, ANewValueNotifiesOnce)
{
    const LiveProcessIdentity mail = processOf(QStringLiteral("com.apple.mail"), 42);
    store->allApplicationCards.set({applicationCard(1, mail, 9)});
    Counter cards(store->allApplicationCards);
    Counter failure(store->visibilityFailure);

    OverviewApplicationCard moved = applicationCard(1, mail, 9);
    moved.bounds.origin.x += 1; // only the frame differs
    store->allApplicationCards.set({moved});
    store->visibilityFailure.set(WindowServerInventoryFailure::WindowListReturnedNil{});

    EXPECT_EQ(cards.count, 1);
    EXPECT_EQ(failure.count, 1);
}

TEST_F(StoreObservation, AChangeInPlaceAlwaysNotifies)
{
    Counter diagnostics(store->windowLocationDiagnostics);
    Counter context(store->locationContext);

    // The function leaves the value untouched and one notification is still expected, so use set
    // where an equal value has to stay silent.
    store->windowLocationDiagnostics.modify([](auto&) {});
    store->locationContext.modify([](WorkspaceLocationContext& value) { value.currentStateIsVerified = false; });

    EXPECT_EQ(diagnostics.count, 1);
    EXPECT_EQ(context.count, 1);
}

TEST_F(StoreObservation, StartsWithTheDocumentedState)
{
    EXPECT_TRUE(store->isAccessibilityAuthorized.value());
    EXPECT_EQ(store->windowScope.value(), OverviewWindowScope::current);
    EXPECT_TRUE(store->isVisibilityLoading.value());
    EXPECT_FALSE(store->hasLoadedVisibility.value());
    EXPECT_TRUE(store->isWindowPreviewEnabled.value());
    EXPECT_FALSE(store->isRefreshing.value());
    EXPECT_TRUE(store->loadedCategories.value().empty());
    EXPECT_EQ(store->locationContext.value(), WorkspaceLocationContext{});
    EXPECT_EQ(store->refreshGeneration(), 0u);
    EXPECT_FALSE(store->isDrawerPresentationActive());
    EXPECT_FALSE(store->selectedCategory().has_value());
}

TEST_F(StoreObservation, ViewsRefuseToRunOffTheMainActor)
{
    // EXPECT_THROW catches the exception inside the thread; one that left the thread function
    // would end the process, as would destroying the thread object without the join.
    std::thread other([this] {
        EXPECT_THROW(store->applicationCards(), std::logic_error);
        EXPECT_THROW(store->relevantSourceIssues(OverviewCategory::application), std::logic_error);
    });
    other.join();
}

} // namespace
} // namespace sorvan::test
