/*
 * Checks the shared layer that validates a file-manager window and reads or writes its properties
 * by Apple Event. An action first confirms that the process in the window's identity is still the
 * one running, then that the window is listed once, and then sends its event and checks the
 * reply's shape. The tests break one of these steps at a time and compare the failure, the events
 * sent and the error log. The opener and closer join in where the process check is concerned, as
 * they must stop at the same point.
 */
#include "FinderControlTestSupport.h"

#include "platform/AppleEventCodes.h"
#include "platform/AppleEventError.h"
#include "platform/FinderScripting.h"
#include "system/finder/FinderAppleEventWindowCloser.h"
#include "system/finder/FinderAppleEventWindowOpener.h"
#include "system/finder/FinderAppleEventWindowPropertyAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace sorvan::test {
namespace {

using platform::AppleEventDescriptor;
using platform::appleEventError;
using sim::SimFileManagerEventAnswer;
using sim::SimWindow;
using Cause = FinderWindowControlFailureCause;
using Operation = FinderWindowControlOperation;
namespace Code = platform::AppleEventErrorCode;
namespace EventID = platform::AppleEventID;
namespace Property = platform::FinderScripting::Property;

// One browser window and the property access of the file manager it was found in.
class FinderPropertyAccessTest : public FinderControlTest {
protected:
    // The window is opened after the base fixture is ready, and `window` keeps the number from
    // which later identities and expected failures are built.
    void SetUp() override
    {
        FinderControlTest::SetUp();
        window = openFolder(QStringLiteral("Documents"), {{100, 100}, {600, 300}}, QStringLiteral("file:///d/"));
        access = makeControl<FinderAppleEventWindowPropertyAccess>();
    }

    // Builds the expected failure for this window. Layout is the default operation; tests that run
    // another one must name it, because the operation takes part in the comparison.
    FinderWindowControlFailure failure(Cause cause, Operation operation = Operation::layout) const
    {
        return FinderWindowControlFailure(window.number, operation, std::move(cause));
    }

    SimWindow window;
    std::shared_ptr<FinderAppleEventWindowPropertyAccess> access;
};

// Every action checks the file-manager process first and sends nothing when it changed.
struct ProcessCase {
    const char* name;
    // Leaves the processes as the case has them; returns the ids the check should find.
    std::function<std::vector<std::int32_t>(sim::SimDesktopHarness&, std::int32_t pid)> setUp;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const ProcessCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinderProcessChanged : public FinderPropertyAccessTest, public ::testing::WithParamInterface<ProcessCase> {};

// Runs seven actions in a row against one changed set of processes. They can share it because each
// is expected to stop at the process check and so leave the state untouched.
TEST_P(FinderProcessChanged, FailsEveryActionBeforeAnyEvent)
{
    // Taken while the original process still runs. Built after `setUp`, the identity could already
    // match the new state and there would be no change to detect.
    const FinderWindowPreviewIdentity id = identity(window);
    const std::vector<std::int32_t> found = GetParam().setUp(sim(), finder.pid);
    // Events sent before this point do not count; the check for an empty list below is about the
    // actions alone.
    sim().fileManager().clearSentEvents();
    const auto opener = makeControl<FinderAppleEventWindowOpener>();
    const auto closer = makeControl<FinderAppleEventWindowCloser>();
    const FinderWindowBounds bounds{100, 100, 400, 700};
    // Holds the process id the identity was made with and the ids found now, so the same cause is
    // expected from each action whatever its operation.
    const Cause changed = Cause::FinderProcessChanged{finder.pid, found};

    EXPECT_EQ(controlFailure(access->validateWindow(id, Operation::layout)), failure(changed));
    EXPECT_EQ(controlFailure(access->readBoolean(FinderWindowProperty::collapsed, id, Operation::restore)),
              failure(changed, Operation::restore));
    EXPECT_EQ(controlFailure(access->readBounds(id, Operation::layout)), failure(changed));
    EXPECT_EQ(controlFailure(access->writeBounds(bounds, id, Operation::layout)), failure(changed));
    EXPECT_EQ(controlFailure(access->setProperty(AppleEventDescriptor::boolean(true), FinderWindowProperty::collapsed, id,
                                                 Operation::minimize)),
              failure(changed, Operation::minimize));
    EXPECT_EQ(controlFailure(opener->open(id)), failure(changed, Operation::open));
    EXPECT_EQ(controlFailure(closer->close(id)), failure(changed, Operation::close));
    EXPECT_TRUE(sim().fileManager().sentEvents().empty());
    // A changed process reaches the caller as a failure but writes no line to the error log.
    EXPECT_EQ(controlLog(LogLevel::error), QStringList());
}

// The case names serve as test name suffixes, so they may hold only letters, digits and
// underscores and must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Finder, FinderProcessChanged,
    ::testing::Values(ProcessCase{"NoneRuns",
                                  [](sim::SimDesktopHarness& sim, std::int32_t pid) {
                                      sim.desktop().terminateProcess(pid);
                                      return std::vector<std::int32_t>{};
                                  }},
                      ProcessCase{"TwoRun",
                                  [](sim::SimDesktopHarness& sim, std::int32_t pid) {
                                      // The original process is still running here, yet its id
                                      // alone does not satisfy the check: a second match is enough
                                      // to fail.
                                      const std::int32_t second = sim.fileManager().launch().pid;
                                      // The ids are expected in ascending order whichever process
                                      // started first: pid 50 with a second process 40 gives {40,
                                      // 50}.
                                      return second < pid ? std::vector{second, pid} : std::vector{pid, second};
                                  }},
                      ProcessCase{"Restarted",
                                  [](sim::SimDesktopHarness& sim, std::int32_t pid) {
                                      // After a restart exactly one process runs, as before, so
                                      // counting matches would miss the change; comparing the id
                                      // catches it.
                                      return std::vector{sim.fileManager().restart(pid).pid};
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// What the file manager answers to one read or write, and the failure it becomes.
struct ReplyCase {
    const char* name;
    FinderWindowProperty property;
    SimFileManagerEventAnswer answer;
    // Selects the event: true scripts and sends a property write, false a read.
    bool write;
    std::optional<bool> expected;                  // a Boolean read that succeeds
    // The failure otherwise, from the direct object answered (null when none).
    std::function<Cause(const AppleEventDescriptor& answered)> cause;
    // In the table this is true where the event itself fails and false where a reply arrives, even
    // one of the wrong type or size.
    bool logged;
};

void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class PropertyReply : public FinderPropertyAccessTest, public ::testing::WithParamInterface<ReplyCase> {};

// Scripts one answer for one property, performs the matching read or write, and compares the value
// or the failure with the case.
TEST_P(PropertyReply, IsReadOnlyWhenItHasTheRightShape)
{
    const ReplyCase& c = GetParam();
    const platform::FourCharCode code = propertyCode(c.property);
    // The answer is bound to window, event and property code together, so the code must come from
    // the same property that is used in the call below.
    sim().fileManager().scriptEvent(window.number, {c.write ? EventID::setData : EventID::getData, code}, c.answer);
    const FinderWindowPreviewIdentity id = identity(window);

    std::optional<FinderWindowControlFailure> failed;
    std::optional<bool> read;
    if (c.write) {
        failed = controlFailure(access->setProperty(AppleEventDescriptor::boolean(true), c.property, id, Operation::layout));
    } else if (c.property == FinderWindowProperty::bounds) {
        failed = controlFailure(access->readBounds(id, Operation::layout));
    } else {
        // The Boolean read is awaited directly because its value is needed as well;
        // `controlFailure` would give back just the failure.
        try {
            read = loop.runTask(access->readBoolean(c.property, id, Operation::layout));
        } catch (const FinderWindowControlFailure& caught) {
            failed = caught;
        }
    }

    // Exactly one event goes out even when it times out, so neither a read nor a write is retried.
    EXPECT_EQ(eventsSent(c.write ? EventID::setData : EventID::getData, code), 1);
    // Cases with an expected value have a null `cause`. Returning here keeps the empty function
    // below from being called, which would throw.
    if (c.expected) {
        EXPECT_EQ(read, c.expected);
        EXPECT_FALSE(failed);
        return;
    }
    // The cause is built from the scripted direct object, so the expected text follows the
    // descriptor's own description. Where the answer has no direct object, a null descriptor
    // stands in and the timeout cases ignore it.
    EXPECT_EQ(failed, failure(c.cause(c.answer.directObject.value_or(AppleEventDescriptor::null()))));
    EXPECT_EQ(controlLog(LogLevel::error).size(), c.logged ? 1 : 0);
}

// Gives arbitrary bytes the rectangle type, so a case can pair the right type with a wrong length.
// A QuickDraw rectangle is four 16-bit values, 8 bytes, and the 7 used below are one short.
AppleEventDescriptor qdrt(QByteArray data)
{
    return *AppleEventDescriptor::withData(platform::AppleEventType::quickDrawRect, std::move(data));
}

// Must wrap the same error code that the timeout cases script, as the snapshot is compared as part
// of the cause.
NSErrorSnapshot timedOut()
{
    return NSErrorSnapshot(appleEventError(Code::timedOut));
}

// A Boolean descriptor is accepted, while the integer 1 is rejected and not converted to true. A
// timeout during a read and one during a write differ in the word stored in the cause.
INSTANTIATE_TEST_SUITE_P(
    Finder, PropertyReply,
    ::testing::Values(
        ReplyCase{"CollapsedTrue", FinderWindowProperty::collapsed,
                  SimFileManagerEventAnswer::replies(AppleEventDescriptor::trueValue()), false, true, nullptr, false},
        ReplyCase{"CollapsedAsAnInteger", FinderWindowProperty::collapsed,
                  SimFileManagerEventAnswer::replies(AppleEventDescriptor::int32(1)), false, std::nullopt,
                  [](const AppleEventDescriptor& reply) {
                      return Cause(Cause::InvalidPropertyValue{QStringLiteral("collapsed"), reply.description()});
                  },
                  false},
        ReplyCase{"BoundsOfSevenBytes", FinderWindowProperty::bounds,
                  SimFileManagerEventAnswer::replies(qdrt(QByteArray(7, '\1'))), false, std::nullopt,
                  [](const AppleEventDescriptor& reply) { return Cause(Cause::InvalidWindowBounds{reply.description()}); },
                  false},
        ReplyCase{"ReadTimesOut", FinderWindowProperty::bounds,
                  SimFileManagerEventAnswer::fails(appleEventError(Code::timedOut)), false, std::nullopt,
                  [](const AppleEventDescriptor&) {
                      return Cause(Cause::PropertyAppleEvent{QStringLiteral("bounds"), QStringLiteral("读取"), timedOut()});
                  },
                  true},
        ReplyCase{"WriteTimesOut", FinderWindowProperty::collapsed,
                  SimFileManagerEventAnswer::fails(appleEventError(Code::timedOut)), true, std::nullopt,
                  [](const AppleEventDescriptor&) {
                      return Cause(Cause::PropertyAppleEvent{QStringLiteral("collapsed"), QStringLiteral("写入"), timedOut()});
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply can arrive without error and still carry no result. That is a cause of its own, separate
// from a value of the wrong type.
TEST_F(FinderPropertyAccessTest, AReadWithoutResultNamesTheReply)
{
    sim().fileManager().scriptEvent(window.number, {EventID::getData, Property::resizable},
                                    SimFileManagerEventAnswer::repliesWithoutDirectObject());
    const std::optional<FinderWindowControlFailure> failed =
        controlFailure(access->readBoolean(FinderWindowProperty::resizable, identity(window), Operation::layout));

    ASSERT_TRUE(failed);
    // The reply text is not known in full, so the cause is taken apart here and just the start of
    // that text is compared.
    const auto* missing = std::get_if<Cause::PropertyResponseMissing>(&failed->cause.cases());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->property, QStringLiteral("resizable"));
    EXPECT_TRUE(missing->reply.startsWith(QStringLiteral("'aevt'('aevt'/'ansr'"))) << missing->reply.toStdString();
}

TEST_F(FinderPropertyAccessTest, ASendFailureIsLoggedWithTheMessage)
{
    sim().fileManager().scriptEvent(window.number, {EventID::getData, Property::collapsed},
                                    SimFileManagerEventAnswer::fails(appleEventError(Code::timedOut)));
    const std::optional<FinderWindowControlFailure> failed =
        controlFailure(access->readBoolean(FinderWindowProperty::collapsed, identity(window), Operation::restore));

    ASSERT_TRUE(failed);
    // The logged line is a fixed prefix followed by the failure's own message, so the two cannot
    // drift apart unnoticed.
    EXPECT_EQ(controlLog(LogLevel::error),
              QStringList{QStringLiteral("Finder window property failed: ") + failed->localizedMessage()});
}

// The check before an action: the window must be listed exactly once.
TEST_F(FinderPropertyAccessTest, ValidatingNeedsTheWindowListedOnce)
{
    const SimWindow other = openFolder(QStringLiteral("Other"), {{150, 150}, {600, 300}}, QStringLiteral("file:///o/"));
    // On success the call returns the whole window list, front to back: `other` was opened later
    // and comes first.
    EXPECT_EQ(loop.runTask(access->validateWindow(identity(window), Operation::layout)),
              (std::vector<std::int64_t>{other.number, window.number}));

    // The count in the cause is that of this window's entries; the entry for `other` does not add
    // to it.
    sim().fileManager().setListings(window.number, 2);
    EXPECT_EQ(controlFailure(access->validateWindow(identity(window), Operation::layout)),
              failure(Cause::SourceWindowAmbiguous{2}));

    // The process still runs, so the first check passes and it is the list without this window
    // that causes the failure.
    sim().fileManager().setListings(window.number, 0);
    EXPECT_EQ(controlFailure(access->validateWindow(identity(window), Operation::layout)),
              failure(Cause::SourceWindowMissing{}));

    // The window is still set to no listings from the step before. Getting an enumeration failure
    // instead of a missing window shows that an unreadable list is not treated as an empty one.
    sim().fileManager().setScriptingUnavailable(true);
    const std::optional<FinderWindowControlFailure> unreadable =
        controlFailure(access->validateWindow(identity(window), Operation::layout));
    ASSERT_TRUE(unreadable);
    const auto* enumeration = std::get_if<Cause::Enumeration>(&unreadable->cause.cases());
    ASSERT_TRUE(enumeration);
    EXPECT_EQ(enumeration->failure.stage, FinderEnumerationStage::createApplication);
    EXPECT_TRUE(sim().fileManager().sentEvents().empty()) << "validating sends no event of its own";
}

} // namespace
} // namespace sorvan::test
