// What a run that ended early leaves in the journal, the log and the message.

#include "MigrationTest.h"

#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "model/WorkspaceMigrationStatus.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

namespace sorvan::test {
namespace {

using Kind = WorkspaceMigrationFailure::Kind;

// QUuid::toString gives lower-case digits, while the log line is expected to show identifiers in
// upper case.
QString upper(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A run of a one-member Scene over its journalled operation, failing at its member.
class FailureRecord : public MigrationTest {
protected:
    // The operation is journalled first and then loaded, so that the coordinator holds it when the
    // run begins. Setting the current member last tells recordFailure whose progress the failure
    // belongs to; no member step runs here that would set it.
    void SetUp() override
    {
        MigrationTest::SetUp();
        scene_ = saveScene(1);
        operation_ = begin(scene_.workspaceID);
        run(coordinator->loadPendingOperation(scene_.workspaceID));
        beginRunWithBaseline(scene_.workspaceID);
        coordinator->currentMemberID().set(member());
    }

    QUuid member() const { return scene_.members.front().memberID; }
    QString message() const { return coordinator->message().value_or(QString()); }

    WorkspaceDefinition scene_;
    WorkspaceMigrationOperation operation_;
};

// Follows one failure to three places: the kind becomes the member's journalled phase, while the
// detail text appears both in the log line, behind the three identifiers, and in the message.
TEST_F(FailureRecord, AVanishedMemberIsJournalledAsDisappearedAndLoggedWithTheRun)
{
    LogCapture log;
    run(coordinator->recordFailure(
        std::make_exception_ptr(WorkspaceMigrationFailure(Kind::disappeared, QStringLiteral("窗口已关闭")))));

    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::paused);
    const auto progress = stored(operation_.id()).latestProgress(member());
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->phase, WorkspaceMigrationMemberPhase::disappeared);
    EXPECT_EQ(log.texts(lcSceneMigration()),
              QStringList{QStringLiteral("migration workspace=%1 operation=%2 member=%3: 窗口已关闭")
                              .arg(upper(scene_.workspaceID), upper(operation_.id()), upper(member()))});
    EXPECT_EQ(message(), QStringLiteral("窗口已关闭"));
}

TEST_F(FailureRecord, AChangedViewpointIsJournalledAsNotPreserved)
{
    // Showing another Space after the baseline was taken is what makes viewpointFailure()
    // non-null; that same error is then handed to the recorder.
    world->deliver(otherSpaceShown());
    ASSERT_TRUE(coordinator->viewpointFailure());
    run(coordinator->recordFailure(coordinator->viewpointFailure()));

    const WorkspaceMigrationOperation journalled = stored(operation_.id());
    // The observation is stored apart from the member's progress, with the viewpoint that was seen
    // afterwards, so both records are checked.
    ASSERT_EQ(journalled.verificationHistory.size(), 1u);
    EXPECT_FALSE(journalled.verificationHistory.front().viewpointPreserved);
    EXPECT_EQ(journalled.verificationHistory.front().viewpointAfter, otherSpaceShown());
    const auto progress = journalled.latestProgress(member());
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->phase, WorkspaceMigrationMemberPhase::failed);
}

TEST_F(FailureRecord, EachRefusedJournalWriteAddsItsOwnTextToTheMessage)
{
    // Cancelled behind the run's back: the journal refuses both records the run still tries.
    cancel(stored(operation_.id()));
    // The changed viewpoint gives the recorder a second thing to save beside the member's
    // progress, so two writes are refused and not one.
    world->deliver(otherSpaceShown());
    run(coordinator->recordFailure(
        std::make_exception_ptr(WorkspaceMigrationFailure(Kind::layout, QStringLiteral("布局未完成")))));

    const QString shown = message();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("布局未完成；进度保存失败："))) << shown.toStdString();
    // The check above puts this at index 5, right after the five characters of the detail. A
    // missing viewpoint text would give -1 and fail the comparison below, so its presence needs no
    // check of its own.
    const qsizetype progress = shown.indexOf(QStringLiteral("；进度保存失败："));
    const qsizetype viewpoint = shown.indexOf(QStringLiteral("；视角观察保存失败："));
    EXPECT_GT(viewpoint, progress) << "in the order they were tried: " << shown.toStdString();
    EXPECT_EQ(stored(operation_.id()).status, WorkspaceMigrationStatus::cancelled);
    // The cancelled operation must come out of the refused writes unchanged, with no half-recorded
    // progress.
    EXPECT_FALSE(stored(operation_.id()).latestProgress(member()));
}

} // namespace
} // namespace sorvan::test
