/*
 * Checks that the live identity types work as hash map keys and that they print in a fixed form
 * inside messages. expectKeysFollowEquality does the general work: it takes a list with deliberate
 * repeats and compares equality, hash and map size. The tests feed it processes, windows and
 * tokens that differ in one part, or only in how the same text is encoded. The last test fixes the
 * exact dump text of nested identities.
 */
#include "foundation/Hash.h"
#include "localisation/StringInterpolation.h"
#include "model/AccessibilityWindowIdentity.h"
#include "model/FinderWindowPreviewIdentity.h"
#include "model/LiveProcessIdentity.h"
#include "model/LiveWindowDesktopMembership.h"
#include "model/LiveWindowID.h"
#include "model/WindowOwnership.h"
#include "model/WindowServerWindowIdentity.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <unordered_map>
#include <vector>

namespace sorvan {
namespace {

const QDateTime kLaunch(QDate(2024, 3, 1), QTime(8, 0), QTimeZone::utc());
// The same visible text in two encodings: é as one code point, and e followed by a combining
// accent.
const QString kPrecomposed = QStringLiteral("com.example.caf\u00e9");
const QString kDecomposed = QStringLiteral("com.example.cafe\u0301");

LiveProcessIdentity process(QString bundle, std::int32_t pid, std::optional<QDateTime> launch)
{
    return {std::move(bundle), pid, std::move(launch)};
}

// Each value is a key of its own in an unordered_map exactly when equality says it is
// distinct, and equal values hash alike.
template <class T>
void expectKeysFollowEquality(const char* name, const std::vector<T>& values)
{
    // A repeated value lands on the entry already there, so the final size is the number of keys
    // the map holds apart.
    std::unordered_map<T, int, Hash> map;
    for (std::size_t i = 0; i < values.size(); ++i)
        map[values[i]] = int(i);
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = 0; j < values.size(); ++j) {
            // Only equal pairs are checked, since unequal values may share a hash without breaking
            // the map.
            if (values[i] == values[j]) {
                EXPECT_EQ(hashValue(values[i]), hashValue(values[j])) << name << " " << i << "," << j;
            }
        }
    }
    // Counts the values that have no equal before them. For the tokens 1, 2, 1, -1 that is 3, and
    // the map must have the same size.
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i; ++j)
            seen = seen || values[i] == values[j];
        distinct += seen ? 0 : 1;
    }
    EXPECT_EQ(map.size(), distinct) << name;
}

TEST(LiveIdentity, AnAbsentLaunchDateIsADifferentKeyFromAPresentOne)
{
    // The two differ only in the launch date, so what follows shows that a missing date doesn't
    // act as a wildcard.
    const LiveProcessIdentity withDate = process(kPrecomposed, 42, kLaunch);
    const LiveProcessIdentity withoutDate = process(kPrecomposed, 42, std::nullopt);
    EXPECT_NE(withDate, withoutDate);
    EXPECT_EQ(withoutDate, process(kPrecomposed, 42, std::nullopt));
    // The same instant read in another time zone is the same launch.
    EXPECT_EQ(withDate, process(kPrecomposed, 42, kLaunch.toTimeZone(QTimeZone(3600))));
    // The system can reuse a process number, so the launch time has to tell two runs apart, here
    // by a single second.
    EXPECT_NE(withDate, process(kPrecomposed, 42, kLaunch.addSecs(1)));
    EXPECT_NE(withDate, process(kPrecomposed, 43, kLaunch));
    EXPECT_NE(withDate, process(QStringLiteral("com.example.Caf\u00e9"), 42, kLaunch)) << "letter case counts";

    // Six values but four keys: the two decomposed spellings fall together with withDate and
    // withoutDate.
    expectKeysFollowEquality<LiveProcessIdentity>(
        "process", {withDate, withoutDate, process(kDecomposed, 42, kLaunch), process(kDecomposed, 42, std::nullopt),
                    process(kPrecomposed, 43, kLaunch), process(kPrecomposed, 42, kLaunch.addSecs(1))});

    const WindowServerWindowIdentity server{42, 7, kLaunch};
    const WindowServerWindowIdentity serverWithoutDate{42, 7, std::nullopt};
    EXPECT_NE(server, serverWithoutDate);
    // Again four keys out of six, because the third and the last entry repeat the first two.
    expectKeysFollowEquality<WindowServerWindowIdentity>(
        "window server", {server, serverWithoutDate, {42, 7, kLaunch}, {42, 8, kLaunch}, {41, 7, kLaunch},
                          {42, 7, std::nullopt}});

    const AccessibilityWindowIdentity accessibility{withDate, {3}};
    const AccessibilityWindowIdentity accessibilityWithoutDate{withoutDate, {3}};
    EXPECT_NE(accessibility, accessibilityWithoutDate);
    // Three keys out of five: the process decides equality here too, so the decomposed spellings
    // merge, while token 4 stays apart.
    expectKeysFollowEquality<AccessibilityWindowIdentity>(
        "accessibility", {accessibility, accessibilityWithoutDate, {process(kDecomposed, 42, kLaunch), {3}},
                          {withDate, {4}}, {process(kDecomposed, 42, std::nullopt), {3}}});
}

TEST(LiveIdentity, CanonicallyEqualBundleIdentifiersFindTheSameEntry)
{
    std::unordered_map<LiveProcessIdentity, QString, Hash> names;
    names[process(kPrecomposed, 42, kLaunch)] = QStringLiteral("Café");
    // Plain QString comparison tells the spellings apart, so the lookup below can succeed only
    // through the identity's own equality and hash.
    ASSERT_EQ(kPrecomposed == kDecomposed, false);
    const auto found = names.find(process(kDecomposed, 42, kLaunch));
    // Must be an ASSERT, because the next check dereferences the iterator.
    ASSERT_NE(found, names.end());
    EXPECT_EQ(found->second, QStringLiteral("Café"));
    // Canonical equality covers the text alone; a missing launch date still misses the entry.
    EXPECT_EQ(names.count(process(kDecomposed, 42, std::nullopt)), 0u);

    // The same rule must reach through a nested process, and below it holds for the text of a
    // desktop ID.
    std::unordered_map<AccessibilityWindowIdentity, int, Hash> windows;
    windows[{process(kPrecomposed, 42, std::nullopt), {3}}] = 1;
    EXPECT_EQ(windows.count({process(kDecomposed, 42, std::nullopt), {3}}), 1u);

    std::unordered_map<RuntimeDesktopID, int, Hash> desktops;
    desktops[{QStringLiteral("桌面-\u00e9")}] = 1;
    EXPECT_EQ(desktops.count({QStringLiteral("桌面-e\u0301")}), 1u);
}

// Each list holds one repeat: four tokens give three keys, three window IDs give two, and six
// finder previews give five, since a change in any of the three numbers makes a new key.
TEST(LiveIdentity, SmallIdentifiersAreKeysByValue)
{
    expectKeysFollowEquality<AccessibilityWindowToken>("token", {{1}, {2}, {1}, {-1}});
    expectKeysFollowEquality<LiveWindowID>(
        "live window", {{QUuid(QStringLiteral("{00000000-0000-4000-8000-000000000001}"))},
                        {QUuid(QStringLiteral("{00000000-0000-4000-8000-000000000002}"))},
                        {QUuid(QStringLiteral("{00000000-0000-4000-8000-000000000001}"))}});
    // A file-manager window under another process is another key.
    expectKeysFollowEquality<FinderWindowPreviewIdentity>(
        "finder preview", {{7, 9, 97}, {7, 9, 98}, {7, 9, 97}, {8, 9, 97}, {7, 10, 97}, {-1, 9, 97}});
}

TEST(LiveIdentity, MessagesShowIdentitiesAsDumps)
{
    // Written in lower case with braces; the dumps below show it in upper case without them.
    const QUuid a(QStringLiteral("{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}"));
    const AccessibilityWindowIdentity accessibility{process(QStringLiteral("com.example.editor"), 42, std::nullopt),
                                                    {3}};
    // A nested identity prints with its type name and field labels, and the missing launch date
    // prints as nil.
    EXPECT_EQ(L10n::message("", accessibility).arguments.front(),
              QStringLiteral("AccessibilityWindowIdentity(process: LiveProcessIdentity(applicationBundleIdentifier: "
                             "\"com.example.editor\", processIdentifier: 42, launchDate: nil), "
                             "token: AccessibilityWindowToken(rawValue: 3))"));
    // A date that is present prints in UTC with its offset, +0000, and without quotes.
    EXPECT_EQ(L10n::message("", WindowServerWindowIdentity{42, 7, kLaunch}).arguments.front(),
              QStringLiteral("WindowServerWindowIdentity(processIdentifier: 42, cgWindowID: 7, "
                             "processLaunchDate: 2024-03-01 08:00:00 +0000)"));
    // The live window ID is a type of its own and prints its wrapper, while the other two IDs
    // print as bare UUIDs.
    EXPECT_EQ(L10n::message("", WindowOwnership{{a}, a, a}).arguments.front(),
              QStringLiteral("WindowOwnership(liveWindowID: LiveWindowID(rawValue: 0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9), "
                             "workspaceID: 0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9, "
                             "memberID: 0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9)"));
}

} // namespace
} // namespace sorvan
