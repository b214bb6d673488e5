/*
 * Drives the window opener and closer against a simulated desktop and checks what they report,
 * send and log. Both controls look the target up in the file manager's window list, send their
 * Apple Event, then read the state back before reporting success. The opener repeats that last
 * look with pauses in between, while the closer takes a single one. Timings and answers scripted
 * in the simulator before a call decide which path it takes.
 */
#include "FinderControlTestSupport.h"

#include "platform/AppleEventCodes.h"
#include "platform/AppleEventError.h"
#include "platform/FinderScripting.h"
#include "system/finder/FinderAppleEventWindowCloser.h"
#include "system/finder/FinderAppleEventWindowOpener.h"

#include <gtest/gtest.h>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
using platform::appleEventError;
using sim::SimFileManagerEventAnswer;
using sim::SimFileManagerTimings;
using sim::SimWindow;
using sim::SimWriteTiming;
using Cause = FinderWindowControlFailureCause;
using Operation = FinderWindowControlOperation;
namespace Code = platform::AppleEventErrorCode;
namespace EventID = platform::AppleEventID;
namespace Property = platform::FinderScripting::Property;

// Two browser windows, `target` behind `front`, and another application in front of the
// file manager.
class FinderOpenerCloserTest : public FinderControlTest {
protected:
    // The base fixture must be set up first, since the windows, the editor and both controls are
    // made from it. With the editor in front, opening has to change the frontmost application as
    // well as the window order.
    void SetUp() override
    {
        FinderControlTest::SetUp();
        target = openFolder(QStringLiteral("Target"), {{100, 100}, {600, 300}}, QStringLiteral("file:///t/"));
        front = openFolder(QStringLiteral("Front"), {{150, 150}, {600, 300}}, QStringLiteral("file:///f/"));
        editor = sim().launchApp(QStringLiteral("com.example.editor"));
        sim().desktop().setFrontmostApplication(editor.pid);
        opener = makeControl<FinderAppleEventWindowOpener>();
        closer = makeControl<FinderAppleEventWindowCloser>();
    }

    FinderWindowControlFailure failure(Operation operation, Cause cause) const
    {
        return FinderWindowControlFailure(target.number, operation, std::move(cause));
    }

    // Fills `%1` with the target's window number and `%2` with the file manager's process id, the
    // order in which the log lines carry them.
    QString line(const char* format) const
    {
        return QString::fromUtf8(format).arg(target.number).arg(finder.pid);
    }

    SimWindow target;
    SimWindow front;
    sim::SimProcess editor;
    std::shared_ptr<FinderAppleEventWindowOpener> opener;
    std::shared_ptr<FinderAppleEventWindowCloser> closer;
};

TEST_F(FinderOpenerCloserTest, OpeningIsVerifiedOnTheThirdCheck)
{
    // The file manager shows the window in front only at the third read of its list after the event.
    sim().fileManager().setTimings(target.number, SimFileManagerTimings{{}, {}, SimWriteTiming::afterReads(2), {}});

    // No failure means the opener was satisfied. Checks one and two still see the old window order
    // and check three sees the target first, which costs two pauses of 100 ms.
    EXPECT_EQ(controlFailure(opener->open(identity(target))), std::nullopt);
    EXPECT_EQ(elapsed(), 200ms) << "two pauses of 0.1 s between three checks";
    EXPECT_EQ(sim().fileManager().browserWindows(finder.pid).front(), target.number);
    EXPECT_EQ(sim().desktop().snapshot().frontmostPID, finder.pid);
    EXPECT_EQ(controlLog(LogLevel::info),
              QStringList{line("Finder window activation verified windowID=%1 finderPID=%2")});
}

TEST_F(FinderOpenerCloserTest, OpeningFailsAfterExactlyFifteenChecks)
{
    // The editor stays in front: the file manager accepts activation and never comes forward.
    sim::SimApplicationPresentation presentation;
    presentation.activation = SimWriteTiming::never();
    sim().desktop().setApplicationPresentation(finder.pid, presentation);

    EXPECT_EQ(controlFailure(opener->open(identity(target))),
              failure(Operation::open, Cause::ActivationVerificationFailed{target.number, editor.pid}));
    // Fifteen pauses of 100 ms make 1500 ms, so a failed check is followed by a pause even when it
    // is the last one.
    EXPECT_EQ(elapsed(), 1500ms);
    // The frontmost application is read once per check, so this count is the number of checks.
    // Another read elsewhere in the opener would break it.
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("NSWorkspace.frontmostApplication")), 15);
}

TEST_F(FinderOpenerCloserTest, OpeningRestoresAMinimisedWindowBeforeActivatingIt)
{
    sim().desktop().setWindowMinimized(target.number, true);

    EXPECT_EQ(controlFailure(opener->open(identity(target))), std::nullopt);

    EXPECT_FALSE(sim().desktop().window(target.number)->minimized);
    QStringList sent;
    // Events are kept in the order sent, so comparing their codes as one list checks the sequence
    // too, and an extra read or write would fail the test.
    for (const platform::AppleEventDescriptor& event : sim().fileManager().sentEvents())
        sent << event.eventID().text();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("getd"), QStringLiteral("setd"), QStringLiteral("getd"),
                                 QStringLiteral("actv")}))
        << "read collapsed, restore, read it back, then bring to the front";
}

TEST_F(FinderOpenerCloserTest, OpeningFailsWhenTheSystemRefusesToActivateTheFileManager)
{
    sim().desktop().refuseActivation(finder.pid, true);

    EXPECT_EQ(controlFailure(opener->open(identity(target))),
              failure(Operation::open, Cause::FinderApplicationActivationRejected{finder.pid}));
    // A refusal ends the attempt at once; the opener does not go on to its timed checks.
    EXPECT_EQ(elapsed(), 0ms);
}

TEST_F(FinderOpenerCloserTest, AFailedEventIsLoggedWithItsMessageKeptPrivate)
{
    // The second part of a key is a property code, left empty because neither event reads or
    // writes a property.
    const sim::SimFileManagerEventKey activate{EventID::activate, {}};
    const sim::SimFileManagerEventKey close{EventID::close, {}};
    sim().fileManager().scriptEvent(target.number, activate, SimFileManagerEventAnswer::fails(appleEventError(Code::timedOut)));
    sim().fileManager().scriptEvent(target.number, close, SimFileManagerEventAnswer::fails(appleEventError(Code::timedOut)));
    // The failure hands the caller the whole error, while the log lines below show `<private>` in
    // place of its detail.
    const Cause failed = Cause::AppleEvent{NSErrorSnapshot(appleEventError(Code::timedOut))};

    EXPECT_EQ(controlFailure(opener->open(identity(target))), failure(Operation::open, failed));
    EXPECT_EQ(controlFailure(closer->close(identity(target))), failure(Operation::close, failed));
    EXPECT_EQ(controlLog(LogLevel::error),
              (QStringList{line("Finder activate Apple Event failed windowID=%1 finderPID=%2 detail=<private>"),
                           line("Finder close Apple Event failed windowID=%1 finderPID=%2 detail=<private>")}));
}

TEST_F(FinderOpenerCloserTest, AWindowListedTwiceIsNeitherOpenedNorClosed)
{
    // With two entries under one number neither control can tell which is meant. Both stop before
    // their event, and the cause carries the count.
    sim().fileManager().setListings(target.number, 2);

    EXPECT_EQ(controlFailure(opener->open(identity(target))), failure(Operation::open, Cause::SourceWindowAmbiguous{2}));
    EXPECT_EQ(controlFailure(closer->close(identity(target))), failure(Operation::close, Cause::SourceWindowAmbiguous{2}));
    EXPECT_TRUE(sim().fileManager().sentEvents().empty());
}

TEST_F(FinderOpenerCloserTest, ClosingIsVerifiedWithOneLook)
{
    EXPECT_EQ(controlFailure(closer->close(identity(target))), std::nullopt);

    EXPECT_FALSE(sim().desktop().window(target.number));
    EXPECT_EQ(controlLog(LogLevel::info), QStringList{line("Finder window close verified windowID=%1 finderPID=%2")});
}

TEST_F(FinderOpenerCloserTest, AWindowStillListedAfterTheCloseFailsWithoutASecondLook)
{
    // The file manager would drop it at the second read of its list after the event.
    sim().fileManager().setTimings(target.number, SimFileManagerTimings{{}, {}, {}, SimWriteTiming::afterReads(1)});
    // Drops the reads made while setting up, so that the count below covers `close` alone.
    sim().desktop().resetCallCounts();

    EXPECT_EQ(controlFailure(closer->close(identity(target))), failure(Operation::close, Cause::VerificationFailed{}));
    // A retry would have found the window gone and reported success, so the failure and the
    // unchanged clock together show that none is made.
    EXPECT_EQ(elapsed(), 0ms);
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("SBElementArray.get(brow)")), 2) << "before and after the event";
}

} // namespace
} // namespace sorvan::test
