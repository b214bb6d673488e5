/*
 * Checks the lookups on a migration operation and its intent, and what equality takes into
 * account. Progress is a list of readings that may hold several for one member, and
 * latestProgress() goes by member ID and list position alone, so the order of appending decides
 * which reading counts. The operation takes its identity from the intent, which leaves id()
 * unaffected by changes to the version or the completion ID.
 */
#include "MigrationSamples.h"

#include "model/WorkspaceMigrationOperation.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace sorvan {
namespace {

using namespace samples;
using Phase = WorkspaceMigrationMemberPhase;

// The expected reading is given as an index into progress, with nullopt where the member has no
// reading.
struct LatestProgressCase {
    const char* name;
    std::vector<WorkspaceMigrationMemberProgress> progress;
    int member;
    std::optional<std::size_t> expected; // index into progress
};

TEST(WorkspaceMigrationOperation, LatestProgressIsTheMembersLastReadingInListOrder)
{
    const auto v1 = reading(10, 1, 1, Phase::movedAwaitingLayout);
    const auto v2 = reading(10, 2, 1, Phase::verified);
    const auto other = reading(11, 2, 1, Phase::failed);
    // Differs from the other readings in its run, and carries version 1. It still wins when it
    // stands last, so neither a run nor a version outranks list position.
    WorkspaceMigrationMemberProgress earlierRun = reading(10, 1, 5, Phase::disappeared);
    earlierRun.runtimeSessionID = uuid(77);

    const LatestProgressCase cases[] = {
        {"a later version appended last wins", {v1, other, v2}, 10, 2},
        {"an earlier version appended last wins", {v2, other, v1}, 10, 2},
        {"a reading of an earlier run appended last wins", {v2, earlierRun}, 10, 1},
        {"the last of several readings of one version", {v1, reading(10, 1, 2, Phase::verified)}, 10, 1},
        {"other members' readings are skipped", {v1, other}, 10, 0},
        {"a member without readings", {other}, 10, std::nullopt},
        {"an ID that is no member", {v1, other}, 99, std::nullopt},
        {"no readings at all", {}, 10, std::nullopt},
    };
    for (const auto& c : cases) {
        WorkspaceMigrationOperation operation = fullOperation();
        operation.progress = c.progress;
        const std::optional<WorkspaceMigrationMemberProgress> latest = operation.latestProgress(uuid(c.member));
        if (c.expected)
            EXPECT_EQ(latest, c.progress[*c.expected]) << c.name;
        else
            EXPECT_EQ(latest, std::nullopt) << c.name;
    }
}

TEST(WorkspaceMigrationOperation, MemberIDsFollowTheMembersWithDuplicates)
{
    WorkspaceMigrationIntent intent = fullOperation().intent;
    EXPECT_EQ(intent.memberIDs(), (std::vector<QUuid>{uuid(10), uuid(11)}));

    // The first member is added again, giving 10, 11, 10: IDs are neither sorted nor made unique,
    // and their positions match those in members.
    intent.members.push_back(intent.members.front());
    EXPECT_EQ(intent.memberIDs(), (std::vector<QUuid>{uuid(10), uuid(11), uuid(10)}));

    intent.members.clear();
    EXPECT_TRUE(intent.memberIDs().empty());
}

TEST(WorkspaceMigrationOperation, IdIsTheIntentsOperationIDAcrossResumes)
{
    WorkspaceMigrationOperation operation = fullOperation();
    EXPECT_EQ(operation.id(), uuid(40));
    // Changes the fields outside the intent that could be mistaken for the identity; id() stays
    // uuid(40).
    operation.operationVersion += 1;
    operation.completionOperationID = uuid(42);
    EXPECT_EQ(operation.id(), operation.intent.operationID);
    EXPECT_EQ(operation.id(), uuid(40));
}

TEST(WorkspaceMigrationOperation, EqualityComparesListsInOrderAndOptionalsByPresence)
{
    const WorkspaceMigrationOperation original = fullOperation();
    EXPECT_EQ(fullOperation(), original);

    WorkspaceMigrationOperation reordered = original;
    // The same readings in another order make a different operation, in keeping with
    // latestProgress() depending on that order.
    std::swap(reordered.progress[1], reordered.progress[2]);
    EXPECT_NE(reordered, original);

    WorkspaceMigrationOperation otherHistory = original;
    otherHistory.verificationHistory[0].viewpointPreserved = false;
    EXPECT_NE(otherHistory, original);

    WorkspaceMigrationOperation unverified = original;
    // A present verification never equals an absent one.
    unverified.finalVerification.reset();
    EXPECT_NE(unverified, original);

    // Texts compare under canonical equivalence: "é" precomposed and decomposed are equal.
    WorkspaceMigrationOperation precomposed = original;
    precomposed.viewpointBefore.frontmostApplicationBundleIdentifier = QStringLiteral("com.example.caf\u00e9");
    WorkspaceMigrationOperation decomposed = original;
    decomposed.viewpointBefore.frontmostApplicationBundleIdentifier = QStringLiteral("com.example.cafe\u0301");
    EXPECT_EQ(precomposed, decomposed);
}

} // namespace
} // namespace sorvan
