/*
 * Checks that WorkspaceWindowID works as a hash key: equal ids must hash alike and collapse to one
 * set entry, and ids that differ in one field must stay separate. Each parameterised case edits a
 * fresh sample and compares it with an untouched one. The last test covers values that are stored
 * differently but count as equal.
 */
#include "system/windows/records/WorkspaceWindowID.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <functional>
#include <unordered_set>

namespace sorvan {
namespace {

// Built anew on each call, so a case's edit cannot leak into the value it is compared with. It has
// no launch date, which lets a case add one on one side only.
WorkspaceWindowID sample()
{
    return {{QStringLiteral("com.example.editor"), QStringLiteral("Editor")}, 501, 7, std::nullopt};
}

struct IdentityCase {
    const char* name;
    std::function<void(WorkspaceWindowID&)> change;
    bool sameKey;
};

// Parameter names in test output instead of raw bytes.
void PrintTo(const IdentityCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkspaceWindowIDKey : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(WorkspaceWindowIDKey, EqualityAndHashingAgree)
{
    WorkspaceWindowID changed = sample();
    GetParam().change(changed);
    EXPECT_EQ(changed == sample(), GetParam().sameKey);
    // Hashes are compared only for equal ids, because unequal ids may collide without breaking the
    // rule.
    if (GetParam().sameKey) {
        EXPECT_EQ(hashValue(changed), hashValue(sample()));
    }
    // The set uses hash and equality together, as real lookups do: an equal id adds nothing and
    // leaves 1 entry, a different one makes 2.
    const std::unordered_set<WorkspaceWindowID, Hash> keys{sample(), changed};
    EXPECT_EQ(keys.size(), GetParam().sameKey ? 1u : 2u);
}

const QDateTime kLaunch(QDate(2024, 5, 1), QTime(9, 30), QTimeZone::utc());

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkspaceWindowIDKey,
    ::testing::Values(
        IdentityCase{"Unchanged", [](WorkspaceWindowID&) {}, true},
        IdentityCase{"OtherApplicationTitle",
                     [](WorkspaceWindowID& id) { id.application.title = QStringLiteral("editor"); }, false},
        IdentityCase{"OtherPid", [](WorkspaceWindowID& id) { id.pid = 502; }, false},
        IdentityCase{"OtherBundleIdentifier",
                     [](WorkspaceWindowID& id) { id.application.rawValue = QStringLiteral("com.example.other"); }, false},
        IdentityCase{"OtherToken", [](WorkspaceWindowID& id) { id.windowID = 8; }, false},
        IdentityCase{"LaunchDateOnlyOnOneSide", [](WorkspaceWindowID& id) { id.processLaunchDate = kLaunch; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkspaceWindowID, CanonicallyEqualTitlesAndEqualLaunchInstantsAreOneKey)
{
    WorkspaceWindowID composed = sample();
    WorkspaceWindowID decomposed = sample();
    // One title has é as a single code point, the other as e followed by a combining accent. A
    // plain comparison of code units would call them different.
    composed.application.title = QString::fromUtf8("Caf\u00e9");
    decomposed.application.title = QString::fromUtf8("Cafe\u0301");
    composed.processLaunchDate = kLaunch;
    // An offset of 7200 seconds turns 09:30 UTC into 11:30 at +02:00, which is the same instant,
    // so the hash must not depend on the offset.
    decomposed.processLaunchDate = kLaunch.toOffsetFromUtc(7200);
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(hashValue(composed), hashValue(decomposed));
}

} // namespace
} // namespace sorvan
