/*
 * Builds Apple events as a client would, sends them to a simulated file manager and reduces the
 * outcome to an answer or an error code. A test makes a window or property specifier, gives it to
 * event() together with a target such as toProcess(), and hands the result to send(). The fixture
 * supplies the running process and two windows to aim at, and passes the time that blocking calls
 * take on its virtual clock.
 */
#pragma once

#include "platform/AppleEventCodes.h"
#include "platform/AppleEventDescriptor.h"
#include "platform/AppleEventSending.h"
#include "platform/FinderScripting.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace sorvan::sim::test {

using platform::AppleEventDescriptor;

// Descriptors as a client of the file manager builds them.
inline AppleEventDescriptor windowSpecifier(std::uint32_t number)
{
    // The four fields make up an object specifier: the class wanted, the way it is selected, the
    // selector itself and the container. The null container stands for the application that
    // receives the event. Codes are four characters long, so "ID  " and "obj " need their trailing
    // spaces.
    AppleEventDescriptor record = AppleEventDescriptor::record();
    record.setDescriptor("want", AppleEventDescriptor::typeCode("brow"));
    record.setDescriptor("form", AppleEventDescriptor::enumCode("ID  "));
    record.setDescriptor("seld", AppleEventDescriptor::int32(static_cast<std::int32_t>(number)));
    record.setDescriptor("from", AppleEventDescriptor::null());
    return *record.coerced("obj ");
}

// Nests the window's specifier as the container, so the receiver resolves the window first and
// then the property on it.
inline AppleEventDescriptor propertySpecifier(std::uint32_t number, platform::FourCharCode property)
{
    AppleEventDescriptor record = AppleEventDescriptor::record();
    record.setDescriptor("want", AppleEventDescriptor::typeCode("prop"));
    record.setDescriptor("from", windowSpecifier(number));
    record.setDescriptor("form", AppleEventDescriptor::enumCode("prop"));
    record.setDescriptor("seld", AppleEventDescriptor::typeCode(property));
    return *record.coerced("obj ");
}

inline AppleEventDescriptor event(platform::FourCharCode eventClass, platform::FourCharCode eventID,
                                  const AppleEventDescriptor& target, std::optional<AppleEventDescriptor> directObject,
                                  std::optional<AppleEventDescriptor> data = std::nullopt)
{
    AppleEventDescriptor event = AppleEventDescriptor::appleEvent(eventClass, eventID, target, -1, 0);
    // An absent argument leaves its keyword out of the event altogether, which a receiver can tell
    // apart from a null descriptor.
    if (directObject)
        event.setDescriptor("----", *directObject);
    if (data)
        event.setDescriptor("data", *data);
    return event;
}

inline AppleEventDescriptor toProcess(std::int32_t pid)
{
    return AppleEventDescriptor::processIdentifier(pid);
}

// The direct object of a reply, or the error's code.
struct EventAnswer {
    std::optional<AppleEventDescriptor> directObject;
    std::optional<long long> error;
};

inline EventAnswer send(SimDesktopHarness& sim, const AppleEventDescriptor& event,
                        std::chrono::nanoseconds timeout = std::chrono::seconds(3))
{
    const platform::AppleEventSending::Result result =
        sim.system().appleEvents->send(event, platform::AppleEventSendOption::waitForReply, timeout);
    if (const auto* error = std::get_if<platform::ErrorObject>(&result))
        return {std::nullopt, error->code()};
    return {std::get<AppleEventDescriptor>(result).descriptorForKeyword("----"), std::nullopt};
}

// A running file manager with two browser windows: documents in front of downloads, both
// on display 1.
class SimFileManagerTest : public SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        sim().passBlockedTimeOn(clock_);
        finder_ = sim().fileManager().launch();
        // The window opened last is in front, so Downloads has to come before Documents. The two
        // frames overlap from (300, 200) to (700, 400).
        downloads_ = sim().openBrowserWindow(finder_, QStringLiteral("Downloads"), {{300, 200}, {500, 400}},
                                             SimFileManagerTarget::folder(QStringLiteral("file:///Users/a/Downloads/"), 4));
        documents_ = sim().openBrowserWindow(finder_, QStringLiteral("Documents"), {{100, 100}, {600, 300}},
                                             SimFileManagerTarget::folder(QStringLiteral("file:///Users/a/Documents/")));
    }

    SimFileManager& fileManager() { return sim().fileManager(); }

    VirtualClock clock_;
    SimProcess finder_;
    SimWindow downloads_;
    SimWindow documents_;
};

} // namespace sorvan::sim::test
