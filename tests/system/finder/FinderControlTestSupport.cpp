/*
 * Puts together the surroundings that controls of file-manager windows run in during a test, and
 * looks afterwards at what they left behind: lines in the log and events sent to the simulated
 * file manager. The environment is made from the simulator, the loop's executor and the loop's
 * clock at the moment it is asked for. The failure printer lets a failed expectation show the
 * message text.
 */
#include "FinderControlTestSupport.h"

#include "platform/AppleEventCodes.h"

namespace sorvan {

void PrintTo(const FinderWindowControlFailure& failure, std::ostream* os)
{
    *os << failure.localizedMessage().toStdString();
}

} // namespace sorvan

namespace sorvan::test {

FinderControlEnvironment FinderControlTest::environment()
{
    const platform::WindowSystem& system = sim().system();
    // The loop owns its clock and outlives every action of a test.
    const std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &loop.clock());
    // The clock pointer is tied to an empty owner, so it deletes nothing when its last copy goes.
    return FinderControlEnvironment{system.workspace,
                                    system.appleEvents,
                                    FinderScriptingBridgeEnumerator::factory(loop.executor(), system, mainActor, virtualLocationNames()),
                                    finderWindowScreensReader(mainActor, system.screens),
                                    clock,
                                    mainActor};
}

FinderWindowPreviewIdentity FinderControlTest::identity(const sim::SimWindow& window) const
{
    return FinderWindowPreviewIdentity{window.number, window.number, finder.pid};
}

QStringList FinderControlTest::controlLog(LogLevel level) const
{
    return logLines(lcFinderControl(), level);
}

int FinderControlTest::eventsSent(platform::FourCharCode eventID, platform::FourCharCode property)
{
    int count = 0;
    for (const platform::AppleEventDescriptor& event : sim().fileManager().sentEvents()) {
        if (event.eventID() != eventID)
            continue;
        const auto directObject = event.descriptorForKeyword(platform::AppleEventKeyword::directObject);
        const auto code = directObject ? directObject->descriptorForKeyword(platform::ObjectSpecifierKey::keyData)
                                       : std::nullopt;
        // With the default property every event of this id counts. Otherwise the key data of the
        // direct object must hold the code, so an event without a direct object is passed over.
        if (property == platform::FourCharCode() || (code && code->typeCodeValue() == property))
            ++count;
    }
    return count;
}

} // namespace sorvan::test
