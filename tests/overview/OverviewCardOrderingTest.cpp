/*
 * Checks how overview lists are ordered: sorted from scratch, merged with the list shown before,
 * and merged for one part in place. Small examples come first and pin exact orders for Scene,
 * application, Finder and unavailable cards and for source issues. A table then checks the
 * comparison of sort keys. Two randomised tests with fixed seeds check general rules over many
 * rounds, one by feeding each merged list into the next round, the other by comparing the partial
 * merge with the full one.
 */
#include "OverviewSamples.h"

#include "overview/OverviewCardOrdering.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace sorvan::test {
namespace {

// These functions tell a merge when two elements are the same entry. They leave out names and
// other content, so a renamed card is still the same card.
const auto cardID = [](const auto& card) { return card.id; };
// Unavailable cards are told apart by their whole process value, not by a separate id.
const auto processKey = [](const OverviewUnavailableApplicationCard& card) { return card.process; };
const auto sourceWindowID = [](const FinderWindowSnapshot& window) { return window.sourceWindowID; };

std::vector<QString> names(const std::vector<OverviewWorkspaceCard>& cards)
{
    std::vector<QString> result;
    for (const auto& card : cards)
        result.push_back(card.name);
    return result;
}

// Ids made from smaller numbers sort first in these tests, which decides the place of cards with
// equal dates.
OverviewWorkspaceCard createdCard(int id, const char* name, QDateTime createdAt)
{
    OverviewWorkspaceCard card = workspaceCard(uuidOf(id), name);
    card.createdAt = std::move(createdAt);
    return card;
}

// Fixed to UTC, so the expected order does not depend on the time zone of the machine.
QDateTime utc(int year, int month, int day, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0).addMSecs(msec), QTimeZone::utc());
}

// Scene cards follow what is saved with each Scene, never its name: the creation date, then
// the identifier; an invalid date first, dates before 1970 before later ones, milliseconds
// counting. So the order is the same after every restart, and a rename keeps a card's place.
TEST(SortCards, SceneCardsFollowTheirCreationDatesThenTheirIdentifiers)
{
    // The invalid date puts zeta first, then come 1969 and 2025. Beta and gamma share 1 March
    // 2026, so ids 1 and 5 decide, and Alpha follows because it is one millisecond later.
    std::vector cards{createdCard(1, "beta", utc(2026, 3, 1)),         createdCard(2, "Alpha", utc(2026, 3, 1, 1)),
                      createdCard(3, "Äpfel", utc(1969, 12, 31)),       createdCard(4, "zeta", QDateTime()),
                      createdCard(5, "gamma", utc(2026, 3, 1)),         createdCard(6, "delta", utc(2025, 1, 1))};
    sortCards(cards);
    EXPECT_EQ(names(cards), (std::vector<QString>{"zeta", "Äpfel", "delta", "beta", "gamma", "Alpha"}));

    // The cards are already sorted here, so this reverses the sorted list: Alpha, gamma, beta,
    // delta, Äpfel, zeta. Index 2 is therefore beta, whose place the new name must take.
    std::vector reversed(cards.rbegin(), cards.rend());
    reversed[2].name = QStringLiteral("renamed");
    sortCards(reversed);
    EXPECT_EQ(names(reversed), (std::vector<QString>{"zeta", "Äpfel", "delta", "renamed", "gamma", "Alpha"}));
}

TEST(MergePreservingOrder, KeptEntriesStayInPlaceAndNewcomersGoLast)
{
    // Cards 1 and 2 keep their places, with 1 showing its fresh name. Cards 4 and 5 are new and
    // follow in key order, although the fresh list has 5 first.
    const std::vector previous{workspaceCard(uuidOf(1), "Zeta"), workspaceCard(uuidOf(2), "Mu"),
                               workspaceCard(uuidOf(3), "Omega")};
    // Zeta is renamed Alpha, Omega vanished, two Scenes are new.
    const auto merged = mergePreservingOrder(previous,
                                             {workspaceCard(uuidOf(5), "Beta"), workspaceCard(uuidOf(2), "Mu"),
                                              workspaceCard(uuidOf(4), "Aa"), workspaceCard(uuidOf(1), "Alpha")},
                                             cardID);
    EXPECT_EQ(names(merged), (std::vector<QString>{"Alpha", "Mu", "Aa", "Beta"}));
}


TEST(MergePreservingOrder, ApplicationKeysPutASpaceBeforeTheSeparatorAndDoNotPadProcessNumbers)
{
    // Mail is a prefix of Mail 2 and yet comes after it, so the names are not compared as separate
    // fields; what follows the name in the key takes part. Process 100 comes before 99, as it does
    // in text order, where 1 precedes 9. Everything is a newcomer because the previous list is
    // empty.
    const auto mailTwo = applicationCard(1, processOf("com.example.mail2", 7), 1, "Mail 2", "Inbox");
    const auto mail = applicationCard(2, processOf("com.apple.mail", 7), 2, "Mail", "Inbox");
    const auto pid99 = applicationCard(3, processOf("com.example.notes", 99), 3, "Notes", "Todo");
    const auto pid100 = applicationCard(4, processOf("com.example.notes", 100), 4, "NOTES", "todo");
    const auto merged = mergePreservingOrder<OverviewApplicationCard>({}, {mail, pid99, mailTwo, pid100}, cardID);
    std::vector<LiveWindowID> ids;
    for (const auto& card : merged)
        ids.push_back(card.id);
    EXPECT_EQ(ids, (std::vector{mailTwo.id, mail.id, pid100.id, pid99.id}));
}

TEST(MergePreservingOrder, FinderWindowsComeInNumericOrder)
{
    // Text order would give 100, 42, 7, so this fails if the numbers are compared as strings.
    const auto merged = mergePreservingOrder<FinderWindowSnapshot>(
        {}, {finderWindow(100, 300, 1), finderWindow(7, 300, 2), finderWindow(42, 300, 3)}, sourceWindowID);
    std::vector<std::int64_t> ids;
    for (const auto& window : merged)
        ids.push_back(window.sourceWindowID);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{7, 42, 100}));
}

TEST(MergePreservingOrder, AWindowBackAfterVanishingIsAppended)
{
    // The second merge drops window 1 and its place with it. When it returns, the third merge sees
    // it as a newcomer and puts it after 2 and 3, although it has the lowest number.
    const std::vector first{finderWindow(1, 300, 1), finderWindow(2, 300, 2), finderWindow(3, 300, 3)};
    const auto second = mergePreservingOrder(first, {finderWindow(2, 300, 2), finderWindow(3, 300, 3)}, sourceWindowID);
    const auto third = mergePreservingOrder(second, {finderWindow(1, 300, 1), finderWindow(2, 300, 2), finderWindow(3, 300, 3)},
                                            sourceWindowID);
    std::vector<std::int64_t> ids;
    for (const auto& window : third)
        ids.push_back(window.sourceWindowID);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3, 1}));
}

TEST(MergePreservingOrder, ARelaunchedApplicationIsANewEntry)
{
    // The two B cards agree in identifier and process number 40 and differ in the last argument, 1
    // and 2, which sets the launches apart. If they counted as one entry, the relaunched card
    // would take B's old first place.
    const auto before = unavailableCard(processOf("com.example.b", 40, 1), "B");
    const auto other = unavailableCard(processOf("com.example.a", 50, 1), "A");
    const auto relaunched = unavailableCard(processOf("com.example.b", 40, 2), "B");
    const auto merged = mergePreservingOrder(std::vector{before, other}, {relaunched, other}, processKey);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], other);
    EXPECT_EQ(merged[1], relaunched);
}

TEST(MergePreservingOrder, AFreshListRepeatingAnIdentityKeepsItsFirstElement)
{
    // The result is one card named first, so a repeat neither adds a card nor overwrites the one
    // already taken.
    const auto merged = mergePreservingOrder<OverviewWorkspaceCard>(
        {}, {workspaceCard(uuidOf(1), "first"), workspaceCard(uuidOf(1), "second")}, cardID);
    EXPECT_EQ(names(merged), (std::vector<QString>{"first"}));
}

TEST(SortCards, SourceIssuesFollowTheirIdentifiers)
{
    NSErrorSnapshot error;
    error.domain = QStringLiteral("Sorvan.Test");
    // The issues are not in their final order at the start, so leaving the list untouched would
    // not pass.
    std::vector issues{OverviewSourceIssue::workspace(error), OverviewSourceIssue::catalog(error),
                       OverviewSourceIssue::finderMetadata(FinderEnumerationFailure(
                           FinderEnumerationStage::readWindowName, 4,
                           FinderEnumerationFailureCause::invalidResponse(QStringLiteral("text"), QStringLiteral("nil"))))};
    sortCards(issues);
    // An assertion that stops the test, because the lines below index three elements.
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<OverviewSourceIssue::Catalog>(issues[0].cases()));
    EXPECT_TRUE(std::holds_alternative<OverviewSourceIssue::FinderMetadata>(issues[1].cases()));
    EXPECT_TRUE(std::holds_alternative<OverviewSourceIssue::Workspace>(issues[2].cases()));
}

struct KeyCase {
    const char* name;
    QString first;
    QString second;
    // Means strictly before, so false stands both for a later key and for an equal one.
    bool precedes;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverviewKeyOrder : public ::testing::TestWithParam<KeyCase> {};

TEST_P(OverviewKeyOrder, ComparesScalarValuesOfCanonicalForms)
{
    EXPECT_EQ(overviewKeyPrecedes(GetParam().first, GetParam().second), GetParam().precedes);
}

// The last row compares e with a combining accent against the single character é. Without
// normalising, U+0065 would come before U+00E9 and the answer would be true.
INSTANTIATE_TEST_SUITE_P(
    Keys, OverviewKeyOrder,
    ::testing::Values(KeyCase{"APrefixComesFirst", "mail", "mail|", true},
                      KeyCase{"UpperCaseBeforeLowerCase", "Z", "a", true},
                      // UTF-16 would put the surrogate pair of U+1F600 below U+FFFD.
                      KeyCase{"BeyondTheBasicPlaneComesLast", QString::fromUtf8("\U0001F600"), QString(QChar(0xFFFD)),
                              false},
                      KeyCase{"BasicPlaneBeforeBeyond", QString(QChar(0xFFFD)), QString::fromUtf8("\U0001F600"), true},
                      KeyCase{"CanonicallyEqualTextsAreEqual", QString::fromUtf8("e\u0301"), QString::fromUtf8("\u00e9"),
                              false}),
    [](const auto& info) { return std::string(info.param.name); });

// Over many random refreshes: the merge returns exactly the fresh entries, keeps the previous
// order of every entry it kept, and puts every newcomer after them in key order.
TEST(MergePreservingOrder, AlwaysPermutesTheFreshListKeepingThePreviousOrder)
{
    // The fixed seed makes the generator repeat its numbers from run to run, so a round named in a
    // failure can be looked at again.
    std::mt19937 random(20261214);
    const QString syllables[] = {"al", "Äp", "be", "ZE", "é", "e", " ", "|", "mu"};
    std::vector<OverviewWorkspaceCard> previous;
    for (int round = 0; round < 300; ++round) {
        std::vector<OverviewWorkspaceCard> fresh;
        for (int id = 1; id <= 12; ++id) {
            // Each id is left out about one time in three, so over the rounds cards vanish, stay
            // and return.
            if (random() % 3 == 0)
                continue;
            QString name;
            // The bound is drawn anew at each check, but the name still has one to three
            // syllables: the check for part 0 always passes and the one for part 3 never does.
            for (unsigned part = 0; part < 1 + random() % 3; ++part)
                name += syllables[random() % std::size(syllables)];
            fresh.push_back(workspaceCard(uuidOf(id), name));
        }
        std::shuffle(fresh.begin(), fresh.end(), random);

        const auto merged = mergePreservingOrder(previous, fresh, cardID);

        // Sorting both lists by id takes the order out of the comparison, so what remains is
        // whether they hold the same cards with the same content. Ids do not repeat within a fresh
        // list.
        auto byID = [](std::vector<OverviewWorkspaceCard> cards) {
            std::ranges::sort(cards, {}, [](const auto& card) { return card.id.toString(); });
            return cards;
        };
        ASSERT_EQ(byID(merged), byID(fresh)) << "round " << round;
        std::map<QUuid, std::size_t> previousPlace;
        for (std::size_t i = 0; i < previous.size(); ++i)
            previousPlace[previous[i].id] = i;
        std::size_t kept = 0;
        // Walks the leading run of cards that were in the previous list and checks that their old
        // positions rise. It ends at the first newcomer.
        while (kept < merged.size() && previousPlace.contains(merged[kept].id)) {
            if (kept > 0) {
                EXPECT_LT(previousPlace[merged[kept - 1].id], previousPlace[merged[kept].id]) << "round " << round;
            }
            ++kept;
        }
        // From here on a card from the previous list is an error, which also catches a kept card
        // placed behind a newcomer.
        for (std::size_t i = kept; i < merged.size(); ++i) {
            EXPECT_FALSE(previousPlace.contains(merged[i].id)) << "round " << round;
            if (i > kept) {
                // Asks that the later key does not precede the earlier one, since equal keys are
                // allowed next to each other.
                EXPECT_FALSE(overviewKeyPrecedes(overviewSortKey(merged[i]), overviewSortKey(merged[i - 1])))
                    << "round " << round;
            }
        }
        // The merged order, not the fresh one, is what the next round has to preserve.
        previous = merged;
    }
}

// Merging one part of the list in place (one application's cards) gives the list that merging
// the whole of it gives when every other element is fresh as it was, and says whether it
// changed: over renamed, dropped, repeated and new elements of the part.
TEST(MergePartPreservingOrder, AgreesWithMergingTheWholeList)
{
    std::mt19937 random(20261216);
    const QString names[] = {"al", "be", "mu"};
    // The part is ids 1 to 4. It compares id texts, which works as long as the sample ids sort
    // like their numbers.
    const auto inPart = [](const OverviewWorkspaceCard& card) { return card.id.toString() <= uuidOf(4).toString(); };
    // Ids are drawn with replacement from firstID up to firstID + ids - 1, so a list can repeat an
    // identity, even with different names.
    const auto someCards = [&](int count, int firstID, int ids) {
        std::vector<OverviewWorkspaceCard> cards;
        for (int i = 0; i < count; ++i)
            cards.push_back(workspaceCard(uuidOf(firstID + int(random() % unsigned(ids))), names[random() % 3]));
        return cards;
    };
    int unchanged = 0;
    for (int round = 0; round < 400; ++round) {
        // Lists the store holds repeat no identity.
        std::vector<OverviewWorkspaceCard> previous = someCards(int(random() % 8), 1, 8);
        // Merging the list with itself removes those repeats, since the first element of an
        // identity is the one kept.
        previous = mergePreservingOrder(previous, previous, cardID);
        std::vector<OverviewWorkspaceCard> freshPart;
        std::vector<OverviewWorkspaceCard> others;
        for (const OverviewWorkspaceCard& card : previous)
            (inPart(card) ? freshPart : others).push_back(card);
        switch (random() % 4) {
        case 0:  // the part as it was
            break;
        case 1:
            // The drawn name can be the one the card already has, in which case nothing changes.
            if (!freshPart.empty())
                freshPart[random() % freshPart.size()].name = names[random() % 3];
            break;
        case 2:
            // Copies one element and then removes one at random, so the length stays the same.
            // From cards 1 and 2 with a copy of 1, the result may be both cards, or 1 twice with 2
            // dropped.
            if (!freshPart.empty())
                freshPart.push_back(freshPart[random() % freshPart.size()]);
            if (!freshPart.empty())
                freshPart.erase(freshPart.begin() + std::ptrdiff_t(random() % freshPart.size()));
            break;
        default:
            // Draws from ids 1 to 4, so each new element belongs to the part, as the partial merge
            // is told by inPart.
            freshPart = someCards(int(random() % 4), 1, 4);
        }
        std::shuffle(freshPart.begin(), freshPart.end(), random);

        // The fresh part goes in with its shuffled order unchanged. With a repeated identity the
        // first element wins, so both merges must meet the repeats in the same order.
        std::vector<OverviewWorkspaceCard> whole = others;
        whole.insert(whole.end(), freshPart.begin(), freshPart.end());
        const std::vector<OverviewWorkspaceCard> expected = mergePreservingOrder(previous, whole, cardID);
        // The partial merge works in place, so it gets a copy and previous stays available for the
        // check of its answer.
        std::vector<OverviewWorkspaceCard> merged = previous;
        const bool changed = mergePartPreservingOrder(merged, freshPart, cardID, inPart);
        EXPECT_EQ(merged, expected) << "round " << round;
        EXPECT_EQ(changed, expected != previous) << "round " << round;
        unchanged += changed ? 0 : 1;
    }
    // Both answers were exercised many times.
    EXPECT_GT(unchanged, 50);
    // Of 400 rounds, fewer than 350 unchanged means that more than 50 changed the list.
    EXPECT_LT(unchanged, 350);
}

} // namespace
} // namespace sorvan::test
