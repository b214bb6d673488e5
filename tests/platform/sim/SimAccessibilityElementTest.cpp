/*
 * Checks that an accessibility element can be made from a remote token and traced back to its
 * window number through the simulated private functions. The functions are looked up by name in
 * the simulated desktop, as a caller would find them. A token only names a process and an element
 * identifier, so whether the window exists is settled when the element is used.
 */
#include "SimTestSupport.h"

#include "platform/sim/SimAccessibilityElement.h"

#include <QtEndian>

namespace sorvan::sim {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;
namespace AXErrorCode = platform::AXErrorCode;

class SimAccessibility : public SimDesktopTest {
protected:
    // Lays out 20 bytes: the pid in 0 to 3, zeros in 4 to 7, the marker in 8 to 11 and the element
    // identifier in 12 to 19, both numbers little-endian.
    static QByteArray token(std::int32_t pid, std::uint64_t element)
    {
        QByteArray bytes(20, '\0');
        qToLittleEndian<qint32>(pid, bytes.data());
        bytes.replace(8, 4, "ococ");
        qToLittleEndian<quint64>(element, bytes.data() + 12);
        return bytes;
    }
};

TEST_F(SimAccessibility, RemoteTokensNameAWindowOfTheProcessByElementIdentifier)
{
    const SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    sim().openWindow(app, {{100, 100}, {400, 300}});
    // The second window is the one looked up, so an answer that merely took the application's
    // first window would fail.
    const SimWindow second = sim().openWindow(app, {{200, 100}, {400, 300}});
    const auto create = test::applicationServices<fn::CreateWithRemoteToken>(sim(), fn::createWithRemoteTokenName);
    const auto getWindow = test::applicationServices<fn::GetWindow>(sim(), fn::getWindowName);

    const platform::AccessibilityElement element = create(token(app.pid, second.accessibilityElementID));
    ASSERT_NE(element, nullptr);
    std::int32_t pid = 0;
    EXPECT_EQ(element->processIdentifier(pid), AXErrorCode::success);
    EXPECT_EQ(pid, app.pid);
    std::uint32_t number = 0;
    EXPECT_EQ(getWindow(element, &number), AXErrorCode::success);
    EXPECT_EQ(number, second.number);

    // A well-formed token with an unknown identifier fails at the window query, while bytes
    // without the layout or one byte short give no element at all.
    EXPECT_EQ(getWindow(create(token(app.pid, 99)), &number), AXErrorCode::invalidUIElement);
    EXPECT_EQ(create(QByteArray(20, 'x')), nullptr);
    EXPECT_EQ(create(token(app.pid, 1).left(19)), nullptr);
}

TEST_F(SimAccessibility, WindowElementsAnswerFromTheLiveModel)
{
    const SimProcess app = sim().launchApp(QStringLiteral("com.example.notes"));
    const SimWindow window = sim().openWindow(app, {{100, 100}, {400, 300}});
    const auto getWindow = test::applicationServices<fn::GetWindow>(sim(), fn::getWindowName);
    const platform::AccessibilityElement element = sim().desktop().windowElement(window.number);

    sim().desktop().answerGetWindow(window.number, SimGetWindowAnswer{AXErrorCode::success, 0});
    // Starts at 7 so that the scripted 0 is seen to be written, and success with window number 0
    // is distinguished from an untouched output.
    std::uint32_t number = 7;
    EXPECT_EQ(getWindow(element, &number), AXErrorCode::success);
    EXPECT_EQ(number, 0u);

    sim().desktop().failProcessIdentifier(app.pid, AXErrorCode::cannotComplete);
    std::int32_t pid = 0;
    EXPECT_EQ(element->processIdentifier(pid), AXErrorCode::cannotComplete);

    // Closing the window outranks the scripted answer set above.
    sim().desktop().closeWindow(window.number);
    EXPECT_EQ(getWindow(element, &number), AXErrorCode::invalidUIElement);
}

} // namespace
} // namespace sorvan::sim
