/*
 * Sends Apple events to a simulated file manager and checks its answers, its effects on the window
 * server's windows, and its timing. The get, set and command helpers address the process of
 * finder_, and send gives back an EventAnswer with an error code, a direct object, or neither. The
 * file manager and sim().desktop() share the same windows, so a change made through one is checked
 * through the other. Timings, lag and scripted answers have to be set before the event they are
 * meant to influence.
 */
#include "SimFileManagerTestSupport.h"

#include "platform/AppleEventError.h"
#include "platform/QuickDrawRect.h"

#include <functional>
#include <ostream>

namespace sorvan::sim::test {
namespace {

using namespace std::chrono_literals;
namespace Code = platform::AppleEventErrorCode;
namespace Property = platform::FinderScripting::Property;

class FileManagerEvents : public SimFileManagerTest {
protected:
    EventAnswer get(std::uint32_t window, platform::FourCharCode property)
    {
        return send(sim(), event("core", "getd", toProcess(finder_.pid), propertySpecifier(window, property)));
    }
    EventAnswer set(std::uint32_t window, platform::FourCharCode property, const AppleEventDescriptor& value)
    {
        return send(sim(), event("core", "setd", toProcess(finder_.pid), propertySpecifier(window, property), value));
    }
    EventAnswer command(platform::FourCharCode eventClass, platform::FourCharCode eventID, std::uint32_t window)
    {
        return send(sim(), event(eventClass, eventID, toProcess(finder_.pid), windowSpecifier(window)));
    }
    // The order is top, left, bottom, right, and the last two are edges, not sizes. qdrt(25, 720,
    // 900, 1440) is therefore a window at x 720, y 25, of width 1440 - 720 = 720 and height 900 -
    // 25 = 875.
    static AppleEventDescriptor qdrt(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right)
    {
        return *AppleEventDescriptor::withData("qdrt", platform::QuickDrawRect{top, left, bottom, right}.data());
    }
};

TEST_F(FileManagerEvents, ReadsThePropertiesOfTheWindowServersWindow)
{
    // Changed on the window server's side and read below by event, which shows that the answer
    // comes from the window server's window.
    sim().desktop().updateWindow(documents_.number, [](SimWindow& w) { w.resizable = false; });

    EXPECT_EQ(get(documents_.number, Property::bounds).directObject, qdrt(100, 100, 400, 700));
    EXPECT_EQ(get(documents_.number, Property::collapsed).directObject, AppleEventDescriptor::boolean(false));
    EXPECT_EQ(get(documents_.number, Property::resizable).directObject, AppleEventDescriptor::boolean(false));
}

TEST_F(FileManagerEvents, WritesLandOnTheWindowServersWindow)
{
    // The first write asks for 720 points of width and is taken as it is. The second asks for 1400
    // - 800 = 600, below the minimum of 640, and is widened to the right; its height of 875 is
    // above the minimum of 200.
    sim().desktop().updateWindow(documents_.number, [](SimWindow& w) { w.minimumSize = WorkspaceSize{640, 200}; });

    EXPECT_FALSE(set(documents_.number, Property::bounds, qdrt(25, 720, 900, 1440)).error);
    EXPECT_FALSE(set(documents_.number, Property::collapsed, AppleEventDescriptor::trueValue()).error);

    const SimWindow window = *sim().desktop().window(documents_.number);
    EXPECT_EQ(window.bounds, (WorkspaceRect{{720, 25}, {720, 875}}));
    // Collapsing is a minimize to the window server, so the window is also ordered out and off
    // screen. Its bounds can still be written in that state, as the next set shows.
    EXPECT_TRUE(window.minimized);
    EXPECT_FALSE(window.orderedIn);
    EXPECT_FALSE(window.onScreen);

    set(documents_.number, Property::bounds, qdrt(25, 800, 900, 1400));
    EXPECT_EQ(sim().desktop().window(documents_.number)->bounds, (WorkspaceRect{{800, 25}, {640, 875}}))
        << "the file manager keeps the minimum width and the top-left corner";
}

// documents_ starts in front, so the raise has to reverse the order. Both the window server's list
// and the file manager's own must follow, and a closed window must vanish from both.
TEST_F(FileManagerEvents, BringsAWindowToTheFrontAndClosesOne)
{
    EXPECT_FALSE(command("misc", "actv", downloads_.number).error);
    EXPECT_EQ(sim().desktop().snapshot().windows.front().number, downloads_.number);
    EXPECT_EQ(fileManager().browserWindows(finder_.pid),
              (std::vector<std::uint32_t>{downloads_.number, documents_.number}));

    EXPECT_FALSE(command("core", "clos", downloads_.number).error);
    EXPECT_FALSE(sim().desktop().window(downloads_.number));
    EXPECT_FALSE(fileManager().browserWindow(downloads_.number));
    EXPECT_EQ(fileManager().browserWindows(finder_.pid), (std::vector<std::uint32_t>{documents_.number}));
}

TEST_F(FileManagerEvents, AnswersWhatAWindowShows)
{
    fileManager().setTarget(downloads_.number, SimFileManagerTarget::virtualPlace());
    // Inside this test the lambda hides the helper function of the same name, hence the qualified
    // call. It addresses the file manager by bundle identifier where the fixture's helpers use a
    // pid.
    const auto event = [&](std::uint32_t window) {
        return sim::test::event("core", "getd", AppleEventDescriptor::bundleIdentifier(QStringLiteral("com.apple.finder")),
                                propertySpecifier(window, Property::target));
    };

    // The virtual place is answered with a specifier of 'alia' from a null container, the ordinary
    // folder with one whose wanted class is 'cfol', so the "want" keyword tells the two apart.
    EXPECT_EQ(send(sim(), event(downloads_.number)).directObject->description(),
              QStringLiteral("'obj '{ 'want':'type'('alia'), 'from':'null'(), 'form':'enum'('name'), 'seld':'utxt'(\"\") }"));
    EXPECT_EQ(send(sim(), event(documents_.number)).directObject->descriptorForKeyword("want"),
              AppleEventDescriptor::typeCode("cfol"));
}

struct TimingCase {
    const char* name;
    SimWriteTiming timing;
    // Reads before the change shows; nothing when it never does.
    std::optional<int> readsBefore;
};

void PrintTo(const TimingCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileManagerWriteTiming : public FileManagerEvents, public ::testing::WithParamInterface<TimingCase> {};

// Each get counts as a read, including those that still show the old value. With afterReads(2) the
// four reads give false, false, true, true; immediate gives true four times, never gives false
// four times.
TEST_P(FileManagerWriteTiming, ShowsACollapseAfterItsReads)
{
    SimFileManagerTimings timings;
    timings.collapse = GetParam().timing;
    fileManager().setTimings(documents_.number, timings);
    set(documents_.number, Property::collapsed, AppleEventDescriptor::boolean(true));

    std::vector<bool> reads;
    for (int read = 0; read < 4; ++read)
        reads.push_back(get(documents_.number, Property::collapsed).directObject->booleanValue());
    // readsBefore is the index of the first read that shows the change, so the entries from there
    // on become true. Without a value the list stays false throughout.
    std::vector<bool> expected(4, false);
    if (GetParam().readsBefore) {
        for (std::size_t read = static_cast<std::size_t>(*GetParam().readsBefore); read < expected.size(); ++read)
            expected[read] = true;
    }
    EXPECT_EQ(reads, expected);
}

TEST_P(FileManagerWriteTiming, ShowsBoundsAfterTheirReads)
{
    SimFileManagerTimings timings;
    timings.bounds = GetParam().timing;
    fileManager().setTimings(documents_.number, timings);
    set(documents_.number, Property::bounds, qdrt(50, 50, 150, 250));

    std::vector<bool> moved;
    // A read counts as moved when all four edges match the written rectangle; what is shown before
    // that is not checked.
    for (int read = 0; read < 4; ++read)
        moved.push_back(get(documents_.number, Property::bounds).directObject == qdrt(50, 50, 150, 250));
    std::vector<bool> expected(4, false);
    if (GetParam().readsBefore) {
        for (std::size_t read = static_cast<std::size_t>(*GetParam().readsBefore); read < expected.size(); ++read)
            expected[read] = true;
    }
    EXPECT_EQ(moved, expected);
}

// Both timing tests run for each of the three cases, six tests in all.
INSTANTIATE_TEST_SUITE_P(Sim, FileManagerWriteTiming,
                         ::testing::Values(TimingCase{"AtOnce", SimWriteTiming::immediate(), 0},
                                           TimingCase{"AfterTwoReads", SimWriteTiming::afterReads(2), 2},
                                           TimingCase{"Never", SimWriteTiming::never(), std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    // A function, because pids and window numbers exist only once the fixture has launched the
    // processes, after the cases are built.
    std::function<AppleEventDescriptor(const SimProcess& finder, const SimProcess& other, std::uint32_t window)> event;
    long long expected;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileManagerEventError : public FileManagerEvents, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(FileManagerEventError, FailsWithThePlatformsCode)
{
    const SimProcess other = sim().launchApp(QStringLiteral("com.example.Editor"));
    // The log must start empty, because the check below compares it with exactly one event.
    fileManager().clearSentEvents();
    const AppleEventDescriptor event = GetParam().event(finder_, other, documents_.number);

    EXPECT_EQ(send(sim(), event).error, GetParam().expected);
    EXPECT_EQ(fileManager().sentEvents(), (std::vector<AppleEventDescriptor>{event})) << "failed events are logged too";
    EXPECT_TRUE(sim().desktop().window(documents_.number)) << "nothing changed";
}

INSTANTIATE_TEST_SUITE_P(
    Sim, FileManagerEventError,
    ::testing::Values(
        ErrorCase{"NoSuchProcess", [](auto&, auto&, auto w) { return event("core", "clos", toProcess(4242), windowSpecifier(w)); },
                  Code::processNotFound},
        ErrorCase{"NoApplicationWithTheBundleIdentifier",
                  [](auto&, auto&, auto w) {
                      return event("core", "clos", AppleEventDescriptor::bundleIdentifier(QStringLiteral("com.example.None")),
                                   windowSpecifier(w));
                  },
                  Code::processNotFound},
        ErrorCase{"AnotherApplication",
                  [](auto&, auto& other, auto w) { return event("core", "clos", toProcess(other.pid), windowSpecifier(w)); },
                  Code::eventNotHandled},
        ErrorCase{"NoSuchWindow",
                  [](auto& finder, auto&, auto w) { return event("core", "clos", toProcess(finder.pid), windowSpecifier(w + 100)); },
                  Code::noSuchObject},
        ErrorCase{"WithoutDirectObject",
                  [](auto& finder, auto&, auto) { return event("core", "clos", toProcess(finder.pid), std::nullopt); },
                  Code::parameterMissing},
        ErrorCase{"SetWithoutValue",
                  [](auto& finder, auto&, auto w) {
                      // A missing value and a value of the wrong type fail differently: without
                      // one the code is parameterMissing, with an int32 where a rectangle is
                      // needed it is coercionFailed.
                      return event("core", "setd", toProcess(finder.pid), propertySpecifier(w, Property::bounds));
                  },
                  Code::parameterMissing},
        ErrorCase{"BoundsOfAnotherType",
                  [](auto& finder, auto&, auto w) {
                      return event("core", "setd", toProcess(finder.pid), propertySpecifier(w, Property::bounds),
                                   AppleEventDescriptor::int32(1));
                  },
                  Code::coercionFailed},
        ErrorCase{"SetResizable",
                  [](auto& finder, auto&, auto w) {
                      // The value has the type that a read of this property returns, yet the write
                      // is refused: the property can be read but not set.
                      return event("core", "setd", toProcess(finder.pid), propertySpecifier(w, Property::resizable),
                                   AppleEventDescriptor::boolean(false));
                  },
                  Code::writeDenied},
        ErrorCase{"UnknownEvent",
                  [](auto& finder, auto&, auto w) { return event("core", "delo", toProcess(finder.pid), windowSpecifier(w)); },
                  Code::eventNotHandled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileManagerEvents, AnswersLateOrNeverOnTheClock)
{
    fileManager().setLag(1s);
    EXPECT_FALSE(command("core", "clos", downloads_.number).error);
    EXPECT_EQ(clock_.elapsed(), 1s);

    // The second call waits 3 s, which is its whole time-out, so an answer due at that very moment
    // is already too late. Added to the 1 s of the first call, the clock stands at 4 s.
    fileManager().setLag(3s);
    EXPECT_EQ(command("core", "clos", documents_.number).error, Code::timedOut);
    EXPECT_EQ(clock_.elapsed(), 4s) << "the call blocked for its time-out";
    EXPECT_TRUE(sim().desktop().window(documents_.number)) << "an event that never came changed nothing";
    EXPECT_EQ(fileManager().sentEvents().size(), 2u);
}

TEST_F(FileManagerEvents, TwoFileManagersAnswerForTheirOwnWindows)
{
    const SimProcess second = fileManager().launch();
    const SimWindow other = sim().openBrowserWindow(second, QStringLiteral("Desktop"), {{0, 25}, {400, 300}},
                                                    SimFileManagerTarget::folder(QStringLiteral("file:///Users/a/Desktop/")));

    EXPECT_EQ(fileManager().processes(), (std::vector<std::int32_t>{finder_.pid, second.pid}));
    // get asks the first file manager, which doesn't answer for the second one's window. The same
    // question sent to second.pid succeeds.
    EXPECT_EQ(get(other.number, Property::collapsed).error, Code::noSuchObject);
    EXPECT_TRUE(send(sim(), event("core", "getd", toProcess(second.pid), propertySpecifier(other.number, Property::collapsed)))
                    .directObject);
    EXPECT_EQ(fileManager().browserWindows(second.pid), (std::vector<std::uint32_t>{other.number}));
}

TEST_F(FileManagerEvents, ARestartedFileManagerRunsUnderANewPidWithoutItsWindows)
{
    const SimProcess restarted = fileManager().restart(finder_.pid);

    EXPECT_NE(restarted.pid, finder_.pid);
    EXPECT_EQ(fileManager().processes(), (std::vector<std::int32_t>{restarted.pid}));
    // get still sends to the pid from before the restart, so the failure is about the process and
    // not about the window.
    EXPECT_EQ(get(documents_.number, Property::collapsed).error, Code::processNotFound);
    EXPECT_FALSE(sim().desktop().window(documents_.number));
    EXPECT_TRUE(fileManager().browserWindows(restarted.pid).empty());
}

TEST_F(FileManagerEvents, ScriptedAnswersReplaceTheModels)
{
    // A script is tied to a window, an event ID and, for reads, a property; the command leaves the
    // property empty. Other windows still get the model's behaviour, as the raise of downloads_
    // below shows.
    fileManager().scriptEvent(documents_.number, {"getd", Property::collapsed},
                              SimFileManagerEventAnswer::replies(AppleEventDescriptor::int32(1)));
    fileManager().scriptEvent(documents_.number, {"getd", Property::bounds},
                              SimFileManagerEventAnswer::repliesWithoutDirectObject());
    fileManager().scriptEvent(documents_.number, {"actv", {}},
                              SimFileManagerEventAnswer::fails(platform::appleEventError(-10000)));

    EXPECT_EQ(get(documents_.number, Property::collapsed).directObject, AppleEventDescriptor::int32(1));
    const EventAnswer bounds = get(documents_.number, Property::bounds);
    EXPECT_FALSE(bounds.error);
    EXPECT_FALSE(bounds.directObject);
    EXPECT_EQ(command("misc", "actv", downloads_.number).error, std::nullopt);
    // Raising downloads_ first matters: documents_ was in front at the start, so otherwise a
    // failed raise would look the same as one that worked.
    EXPECT_EQ(command("misc", "actv", documents_.number).error, -10000);
    EXPECT_EQ(fileManager().browserWindows(finder_.pid).front(), downloads_.number) << "a failed event changed nothing";
}

} // namespace
} // namespace sorvan::sim::test
