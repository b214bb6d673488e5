/*
 * Checks two scripted behaviours of a simulated window: its accessibility element can be withdrawn
 * while the window server keeps the window, and creating an element from a remote token takes a
 * set time. SetUp launches one application with one window for both tests. The first test compares
 * what accessibility and the window list say of that window; the second records the durations
 * handed to the desktop's blocking callback instead of waiting.
 */
#include "SimAccessibilityTestSupport.h"

#include "platform/WindowList.h"

#include <QtEndian>

#include <chrono>

namespace sorvan::sim {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;
namespace AXErrorCode = platform::AXErrorCode;
using namespace std::chrono_literals;

class SimWindowScripts : public SimDesktopTest {
protected:
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        window = sim().openWindow(app, {100, 100, 400, 300});
    }

    // Lays out 20 bytes: the pid in bytes 0 to 3, zeros in 4 to 7, the tag in 8 to 11 and the
    // element number in 12 to 19, both numbers little-endian. The tag replaces exactly four bytes,
    // so the length stays 20 and the last eight bytes still fit.
    static QByteArray token(std::int32_t pid, std::uint64_t element)
    {
        QByteArray bytes(20, '\0');
        qToLittleEndian<qint32>(pid, bytes.data());
        bytes.replace(8, 4, "ococ");
        qToLittleEndian<quint64>(element, bytes.data() + 12);
        return bytes;
    }

    SimProcess app;
    SimWindow window;
};

TEST_F(SimWindowScripts, AWithdrawnWindowStaysWithTheWindowServerOnly)
{
    // Taken before the withdrawal, so that an element already held is checked as well as one asked
    // for afterwards.
    const platform::AccessibilityElement before = sim().windowElement(window);
    sim().desktop().withdrawWindowElement(window.number);

    EXPECT_EQ(test::read(before, platform::AXAttribute::title).code, AXErrorCode::invalidUIElement);
    EXPECT_EQ(test::read(sim().windowElement(window), platform::AXAttribute::role).code, AXErrorCode::invalidUIElement)
        << "no element of it works any more";
    const test::Read listed = test::read(sim().desktop().applicationElement(app.pid), platform::AXAttribute::windows);
    ASSERT_TRUE(listed.value && listed.value->elements());
    EXPECT_TRUE(listed.value->elements()->empty());

    const auto described = sim().system().windowList->createDescriptionFromArray({window.number});
    ASSERT_TRUE(described && described->array());
    EXPECT_EQ(described->array()->size(), 1u) << "the window server still describes it";
    EXPECT_FALSE(sim().desktop().window(window.number)->orderedIn);
}

TEST_F(SimWindowScripts, RemoteElementsCostTheTimeAskedFor)
{
    std::vector<std::chrono::nanoseconds> blocked;
    sim().desktop().setBlocking([&](std::chrono::nanoseconds duration) { blocked.push_back(duration); });
    const auto create = test::applicationServices<fn::CreateWithRemoteToken>(sim(), fn::createWithRemoteTokenName);

    create(token(app.pid, 7));
    // Never free unless asked: a search bounded by time must end under a virtual clock.
    EXPECT_EQ(blocked, (std::vector<std::chrono::nanoseconds>{100us}));
    sim().desktop().setRemoteElementCost(20ms);
    create(token(app.pid, 7));
    // The window's own element costs the same 20 ms as element 7.
    create(token(app.pid, window.accessibilityElementID));
    EXPECT_EQ(blocked, (std::vector<std::chrono::nanoseconds>{100us, 20ms, 20ms}));
    sim().desktop().setRemoteElementCost(0ms);
    create(token(app.pid, 7));
    // The callback is not called with a zero duration; it is not called at all, so the count stays
    // at three.
    EXPECT_EQ(blocked.size(), 3u) << "no time passes at 0";
    // The callback refers to the local vector, so it is removed before that vector goes out of
    // scope.
    sim().desktop().setBlocking(nullptr);
}

} // namespace
} // namespace sorvan::sim
