// The disk under the log stops answering while a person works: the drawer and the editor open
// as before, the log's lines still reach the console, and the first SIGTERM ends the program
// within the quit's bound, saying so.
#include "SceneEditorJourneyTest.h"

#include "foundation/QuitBounds.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

using ALogWhoseDiskHolds = SceneEditorJourneyTest;

TEST_F(ALogWhoseDiskHolds, LeavesTheProgramAnsweringAndTheFirstSignalEndsIt)
{
    const QTemporaryDir dataHome;
    // The log's disk stops at the first click on the status item, and never answers again.
    startProgram(SorvanProcess::heldLogProgramPath(), {"SORVAN_HELD_LOG_TEXT=toggleDrawer entered"});
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, {}, dataHome.path()));
    ASSERT_NO_FATAL_FAILURE(openEditor());
    EXPECT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("event=logWriteHeld$")), 0, 0ms).isEmpty())
        << "the log's disk never held a write";
    QFile file(dataHome.path() + QStringLiteral("/sorvan-sim/Library/Logs/Sorvan/sorvan.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray logged = file.readAll();
    EXPECT_TRUE(logged.contains("Status item configured")) << "the log's file was not written before its disk stopped";
    EXPECT_FALSE(logged.contains("Drawer opened")) << "the drawer's lines reached a disk that holds every write";

    const qsizetype mark = sorvan().lineCount();
    sorvan().send(SIGTERM);
    const std::optional<int> status = sorvan().waitForEnd(quitBounds::teardown + 2s);
    ASSERT_TRUE(status) << "still running past the quit's bound";
    EXPECT_EQ(*status, 0) << "not ended by its quit";
    EXPECT_FALSE(sorvan()
                     .waitForLine(QRegularExpression(QStringLiteral("event=quit reason=signal signal=SIGTERM$")), mark, 0ms)
                     .isEmpty());
    EXPECT_FALSE(sorvan()
                     .waitForLine(QRegularExpression(QStringLiteral("the log's last lines did not reach its file within %1 ms")
                                                         .arg(quitBounds::logFlush.count())),
                                  mark, 0ms)
                     .isEmpty())
        << "the quit did not give the held write up";
}

} // namespace
} // namespace sorvan::test
