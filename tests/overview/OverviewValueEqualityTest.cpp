/*
 * Pins down when the overview's value types count as equal and how they hash. A table of named
 * pairs feeds one parameterised test; each row builds two values, compares them and states the
 * expected answer. The unequal rows keep the two sides as alike as they can, so that a field left
 * out of a comparison turns a row's answer to true. The tests after the table check the exact
 * input of one hash and the behaviour of hashed sets when equal and nearly equal values are
 * inserted.
 */
#include "OverviewSamples.h"

#include "foundation/Hash.h"
#include "overview/OverviewPreviewTarget.h"
#include "overview/OverviewStore.h"
#include "overview/OverviewWindowActionFailure.h"
#include "overview/monitor/WindowNotificationBatch.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <functional>
#include <ostream>
#include <unordered_set>

namespace sorvan::test {
namespace {

using Message = OverviewStore::Message;
using Action = OverviewWindowActionFailure::Action;

// The comparison is wrapped in a function so that rows over unrelated types fit one table, and so
// that it runs inside its own test and not while the table is built.
struct EqualityCase {
    const char* name;
    std::function<bool()> equal;
    bool expected;
};

// Prints the row's name on failure; the function object has no readable form of its own.
void PrintTo(const EqualityCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverviewValueEquality : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(OverviewValueEquality, ComparesEveryField)
{
    EXPECT_EQ(GetParam().equal(), GetParam().expected);
}

// This and the next identity share 42 and 9 and differ only in having a date, so comparing them
// shows whether the optional field counts.
const WindowServerWindowIdentity withDate{42, 9, QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())};
const WindowServerWindowIdentity withoutDate{42, 9, std::nullopt};

// Card and category are fixed, which leaves the identity and the reason as the only things that
// can make two targets differ.
OverviewPreviewTarget target(std::optional<WindowServerWindowIdentity> identity, std::optional<QString> reason)
{
    return OverviewPreviewTarget{OverviewPreviewCardID::finder(7), OverviewCategory::finder, std::move(identity),
                                 std::move(reason)};
}

// Builds a new error on each call. Two calls with the same detail are therefore equal only if
// errors compare by value.
WorkspaceControlError controlError(const QString& detail)
{
    return WorkspaceControlError(QStringLiteral("置前"), {QStringLiteral("com.apple.mail"), QStringLiteral("Mail")}, 3,
                                 detail);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, OverviewValueEquality,
    ::testing::Values(
        EqualityCase{"UnavailableCardsOfARelaunchedProcess",
                     [] {
                         // Bundle identifier and pid 42 agree, and only the last argument differs,
                         // 1 against 2. A process that got the same pid again must not pass for
                         // the earlier one.
                         return unavailableCard(processOf("com.apple.mail", 42, 1))
                             == unavailableCard(processOf("com.apple.mail", 42, 2));
                     },
                     false},
        EqualityCase{"ApplicationCardsDifferingInBoundsOnly",
                     [] {
                         const auto process = processOf("com.apple.mail", 42);
                         // Starts from the same arguments as the card it is compared with and is
                         // then made one unit wider, so the bounds alone decide.
                         OverviewApplicationCard moved = applicationCard(1, process, 9);
                         moved.bounds.size.width += 1;
                         return moved == applicationCard(1, process, 9);
                     },
                     false},
        EqualityCase{"MessagesDifferingInStyle",
                     [] {
                         // Key and argument are the same on both sides, so only the style can tell
                         // the messages apart.
                         return Message{Message::Style::success, L10n::Message("已删除 Scene「%1$@」", {"A"})}
                             == Message{Message::Style::error, L10n::Message("已删除 Scene「%1$@」", {"A"})};
                     },
                     false},
        EqualityCase{"MessagesWithArgumentsInAnotherOrder",
                     [] {
                         // Both sides hold the same two arguments, so a comparison that ignored
                         // their order would wrongly call them equal.
                         return Message{Message::Style::error, L10n::Message("%1$@ %2$@", {"A", "B"})}
                             == Message{Message::Style::error, L10n::Message("%1$@ %2$@", {"B", "A"})};
                     },
                     false},
        EqualityCase{"EqualMessages",
                     [] {
                         return Message{Message::Style::error, L10n::Message("%1$@", {"A"})}
                             == Message{Message::Style::error, L10n::Message("%1$@", {"A"})};
                     },
                     true},
        EqualityCase{"FinderAndApplicationPreviewCards",
                     [] { return OverviewPreviewCardID::finder(7) == OverviewPreviewCardID::application(windowIDOf(7)); },
                     false},
        EqualityCase{"TargetsWithAndWithoutAReason",
                     [] { return target(std::nullopt, std::nullopt) == target(std::nullopt, QStringLiteral("未映射")); },
                     false},
        EqualityCase{"TargetsWithTwoReasons",
                     [] { return target(std::nullopt, QStringLiteral("a")) == target(std::nullopt, QStringLiteral("b")); },
                     false},
        EqualityCase{"TargetsWithAndWithoutALaunchDate",
                     [] { return target(withDate, std::nullopt) == target(withoutDate, std::nullopt); }, false},
        EqualityCase{"ControlAgainstUnexpectedFailure",
                     [] {
                         // Action and underlying error agree, but one side holds the error itself
                         // and the other a snapshot of it. The kind of failure has to count.
                         return OverviewWindowActionFailure::control(Action::close, controlError("x"))
                             == OverviewWindowActionFailure::unexpected(Action::close, NSErrorSnapshot(controlError("x")));
                     },
                     false},
        EqualityCase{"ControlFailuresWithEqualErrors",
                     [] {
                         // Two separately built errors, so equality here cannot come from sharing
                         // one object.
                         return OverviewWindowActionFailure::control(Action::close, controlError("x"))
                             == OverviewWindowActionFailure::control(Action::close, controlError("x"));
                     },
                     true},
        EqualityCase{"FailuresOfTwoActions",
                     [] {
                         // The error is the same and only the action differs.
                         return OverviewWindowActionFailure::control(Action::close, controlError("x"))
                             == OverviewWindowActionFailure::control(Action::bringToFront, controlError("x"));
                     },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverviewPreviewCardID, HashesItsCaseNumberBeforeThePayload)
{
    // Order and integer types are part of what is pinned: finder(7) feeds 0 as size_t and then 7
    // as a 64-bit integer, and an application card feeds 1 and then its window identifier. The
    // leading number keeps the two cases from feeding the same input when their payloads hash
    // alike.
    EXPECT_EQ(hashValue(OverviewPreviewCardID::finder(7)),
              Hasher().combine(std::size_t{0}).combine(std::int64_t{7}).finalize());
    EXPECT_EQ(hashValue(OverviewPreviewCardID::application(windowIDOf(7))),
              Hasher().combine(std::size_t{1}).combine(windowIDOf(7)).finalize());
}

TEST(OverviewKeys, EqualValuesMeetInTheStoresSets)
{
    const auto process = processOf("com.apple.mail", 42);
    const AccessibilityWindowIdentity identity{process, AccessibilityWindowToken{3}};
    // Five insertions leave three entries: the application target once, {7, 70, 300} once and {7,
    // 71, 300}. The last differs from its neighbour only in the middle value, so that value must
    // take part in equality.
    const std::unordered_set<WindowLayoutTarget, Hash> targets{
        WindowLayoutTarget::application(identity), WindowLayoutTarget::application(identity),
        WindowLayoutTarget::finder({7, 70, 300}), WindowLayoutTarget::finder({7, 70, 300}),
        WindowLayoutTarget::finder({7, 71, 300})};
    EXPECT_EQ(targets.size(), 3u);

    // The repeated {42, 9} collapses, while {9, 42} stays apart because the position of the
    // numbers matters.
    const OverviewWindowDisplayKeySet keys{{42, 9}, {42, 9}, {9, 42}};
    EXPECT_EQ(keys.size(), 2u);

    // The second event repeats the first and is absorbed. The third has no window number, which is
    // not the same as 9, so two events remain.
    WindowNotificationBatch batch;
    batch.events.insert({process, 9, QStringLiteral("AXMoved")});
    batch.events.insert({process, 9, QStringLiteral("AXMoved")});
    batch.events.insert({process, std::nullopt, QStringLiteral("AXMoved")});
    EXPECT_EQ(batch.events.size(), 2u);
}

} // namespace
} // namespace sorvan::test
