/*
 * Pins down when an Observable calls its observers and how long an observation lasts. The value
 * can be changed through set, update, edit or modify, which differ in how they decide whether to
 * notify. An observation lives as long as the token returned by observe, so the tests hold their
 * tokens in named variables. The later tests end observations, or the observable itself, at
 * awkward moments, including in the middle of a notification.
 */
#include "foundation/Observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sorvan {
namespace {

struct Counter {
    int count = 0;
    std::vector<int> seen;
};

TEST(Observable, SetNotifiesOnlyWhenTheValueChanges)
{
    Observable<int> value{1};
    Counter counter;
    const auto token = value.observe([&](const int& v) {
        ++counter.count;
        counter.seen.push_back(v);
    });

    // Starting from 1, the steps notify for 2, 3 and the return to 1: a value seen before counts
    // as a change when it differs from the current one.
    const struct {
        int newValue;
        bool changes;
    } steps[] = {{1, false}, {2, true}, {2, false}, {3, true}, {1, true}};
    int expected = 0;
    for (const auto& step : steps) {
        EXPECT_EQ(value.set(step.newValue), step.changes);
        expected += step.changes ? 1 : 0;
        EXPECT_EQ(counter.count, expected);
        EXPECT_EQ(value.value(), step.newValue);
    }
    EXPECT_EQ(counter.seen, (std::vector<int>{2, 3, 1}));
}

TEST(Observable, ModifyAlwaysNotifies)
{
    Observable<std::vector<std::string>> names;
    int count = 0;
    const auto token = names.observe([&](const auto&) { ++count; });

    names.modify([](auto& list) { list.push_back("a"); });
    // The empty change still notifies, because modify does not compare the value before and after.
    names.modify([](auto&) {});
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names.value(), std::vector<std::string>{"a"});
}

TEST(Observable, UpdateNotifiesOnlyWhenTheChangeMadeADifference)
{
    Observable<std::set<int>> loading{std::set<int>{1, 2}};
    std::vector<std::set<int>> seen;
    const auto token = loading.observe([&](const auto& v) { seen.push_back(v); });

    EXPECT_TRUE(loading.update([](auto& set) { set.erase(1); }));
    // 1 is already gone, so the set stays {2} and no observer is called.
    EXPECT_FALSE(loading.update([](auto& set) { set.erase(1); }));
    EXPECT_FALSE(loading.update([](auto& set) { set.insert(2); }));
    EXPECT_TRUE(loading.update([](auto& set) { set.clear(); }));
    EXPECT_FALSE(loading.update([](auto& set) { set.clear(); }));
    EXPECT_EQ(seen, (std::vector<std::set<int>>{{2}, {}}));
}

TEST(Observable, EditNotifiesOnlyWhenTheChangeSaysItChangedSomething)
{
    Observable<std::set<int>> loading{std::set<int>{1, 2}};
    std::vector<std::set<int>> seen;
    const auto token = loading.observe([&](const auto& v) { seen.push_back(v); });

    // The callable's own return value decides here: erase gives 1 the first time and 0 the second,
    // and insert(2).second is false because 2 is present.
    EXPECT_TRUE(loading.edit([](auto& set) { return set.erase(1) > 0; }));
    EXPECT_FALSE(loading.edit([](auto& set) { return set.erase(1) > 0; }));
    EXPECT_FALSE(loading.edit([](auto& set) { return set.insert(2).second; }));
    EXPECT_EQ(loading.value(), (std::set<int>{2}));
    EXPECT_EQ(seen, (std::vector<std::set<int>>{{2}}));
}

TEST(Observable, NoCallbackAfterTheTokenIsDestroyed)
{
    Observable<int> value;
    int first = 0;
    int second = 0;
    // The optional lets the test destroy this token between two changes, so the first observer
    // sees one value and the second sees two.
    std::optional<ObservationToken> firstToken = value.observe([&](const int&) { ++first; });
    ObservationToken secondToken = value.observe([&](const int&) { ++second; });

    value.set(1);
    firstToken.reset();
    value.set(2);
    secondToken.reset();
    value.set(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(secondToken.isActive());
}

TEST(Observable, ObserverRemovedDuringANotificationIsNotCalledAfterwards)
{
    Observable<int> value;
    auto later = std::make_unique<int>(0); // dies with its token, like a view and its model
    std::optional<ObservationToken> laterToken;
    const auto first = value.observe([&](const int&) {
        // The token goes before the data its callback uses. If the second observer were still
        // called in this round, it would dereference a null pointer.
        laterToken.reset();
        later.reset();
    });
    laterToken = value.observe([&](const int&) { ++*later; });

    value.set(1);
    EXPECT_EQ(later, nullptr);
}

TEST(Observable, ObserverMayRemoveItselfOrDestroyTheObservable)
{
    auto value = std::make_unique<Observable<int>>(0);
    int afterwards = 0;
    // Declared empty first, because the callback has to capture the variable that will hold its
    // own token.
    std::optional<ObservationToken> selfRemoving;
    selfRemoving = value->observe([&](const int&) { selfRemoving.reset(); });
    const auto destroying = value->observe([&](const int& v) {
        if (v == 2)
            value.reset();
    });
    const auto last = value->observe([&](const int&) { ++afterwards; });

    value->set(1);
    EXPECT_EQ(afterwards, 1);
    // The second observer destroys the observable while set is still running on it; the last
    // observer must then be skipped, so its count stays at 1.
    value->set(2);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(afterwards, 1);
}

TEST(Observable, TokenOutlivingItsObservableIsHarmless)
{
    ObservationToken token;
    {
        Observable<int> value;
        token = value.observe([](const int&) {});
        EXPECT_TRUE(token.isActive());
    }
    // The observable is already destroyed, so ending the observation must not reach back into it.
    token.reset();
    EXPECT_FALSE(token.isActive());
}

TEST(Observable, MovedTokenKeepsTheObservation)
{
    Observable<int> value;
    int count = 0;
    ObservationToken moved;
    {
        ObservationToken original = value.observe([&](const int&) { ++count; });
        moved = std::move(original);
    }
    value.set(1);
    EXPECT_EQ(count, 1);
    // Assigning an empty token ends the observation that the old one held.
    moved = ObservationToken{};
    value.set(2);
    EXPECT_EQ(count, 1);
}

} // namespace
} // namespace sorvan
