/*
 * Checks how simulated accessibility elements answer reads, writes, actions and hit tests. The
 * fixture starts one application with one window and keeps an element for each; the tests then
 * change the desktop model and ask the same elements again, which shows that answers are worked
 * out at the time of the call. Error code and value are checked apart, because a read can succeed
 * without a value. Elements are handles, so identity is judged with `elementsEqual` and not by
 * comparing the handles. Scripts set on a window take precedence over what the model would answer.
 */
#include "SimAccessibilityTestSupport.h"

#include "platform/WindowList.h"
#include "platform/sim/SimAccessibilityElement.h"

namespace sorvan::sim {
namespace {

namespace Attribute = platform::AXAttribute;
namespace AXErrorCode = platform::AXErrorCode;
using platform::AccessibilityElement;
using platform::AccessibilityValue;
using test::read;

// Holds one application and its window, which covers x 100 to 500 and y 120 to 420. The hit tests
// depend on those edges, and other tests compare against the origin (100, 120), so moving the
// window means changing their numbers too.
class SimAccessibilityAttributes : public SimDesktopTest {
protected:
    void SetUp() override
    {
        // The base class has to set up first, since the next lines already use `sim()`.
        SimDesktopTest::SetUp();
        app = sim().launchApp(QStringLiteral("com.example.notes"));
        window = sim().openWindow(app, {100, 120, 400, 300});
        element = sim().windowElement(window);
        application = sim().system().accessibility->createApplication(app.pid);
    }

    SimProcess app;
    SimWindow window;
    AccessibilityElement element;
    AccessibilityElement application;
};

TEST_F(SimAccessibilityAttributes, WindowsAnswerFromTheModel)
{
    // Clears the subrole and sets a document so that the table meets both a known attribute
    // without a value and an optional one that has one.
    sim().desktop().updateWindow(window.number, [](SimWindow& w) {
        w.subrole = std::nullopt;
        w.document = QStringLiteral("file:///tmp/a.txt");
    });
    // An empty `expected` stands for no value, as the check turns a missing value into an empty
    // string.
    struct Case {
        QString attribute;
        platform::AXError code;
        QString expected;  // the value's debug description
    };
    // Three outcomes are kept apart: a value, `noValue` for a known attribute that is empty on
    // this window, and `attributeUnsupported` for a name the element does not know.
    const Case cases[] = {
        {Attribute::role, AXErrorCode::success, QStringLiteral("\"AXWindow\"")},
        {Attribute::subrole, AXErrorCode::noValue, {}},
        {Attribute::title, AXErrorCode::success, QStringLiteral("\"notes\"")},
        {Attribute::position, AXErrorCode::success, QStringLiteral("AXValue(point: 100, 120)")},
        {Attribute::size, AXErrorCode::success, QStringLiteral("AXValue(size: 400, 300)")},
        {Attribute::minimized, AXErrorCode::success, QStringLiteral("false")},
        {Attribute::fullScreen, AXErrorCode::success, QStringLiteral("false")},
        {Attribute::closeButton, AXErrorCode::success, QStringLiteral("AXUIElement")},
        {Attribute::document, AXErrorCode::success, QStringLiteral("\"file:///tmp/a.txt\"")},
        {Attribute::identifier, AXErrorCode::noValue, {}},
        {QStringLiteral("AXNoSuchThing"), AXErrorCode::attributeUnsupported, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute.toStdString());
        const test::Read answer = read(element, c.attribute);
        EXPECT_EQ(answer.code, c.code);
        EXPECT_EQ(answer.value ? answer.value->debugDescription() : QString(), c.expected);
    }
}

TEST_F(SimAccessibilityAttributes, ApplicationsListTheirWindowsOfTheCurrentSpaces)
{
    // The windows are opened back to front, so the later ones come first in the list. The one
    // moved to Space 2 must drop out, while the one at x 1600 stays because its display shows
    // another Space at the same time. The mail window is opened last to show that another
    // application's window gets into neither the list nor the focus.
    const SimWindow minimized = sim().openWindow(app, {200, 200, 300, 200});
    sim().desktop().setWindowMinimized(minimized.number, true);
    const SimWindow elsewhere = sim().openWindow(app, {300, 300, 300, 200});
    sim().desktop().setWindowSpaces(elsewhere.number, {2});
    const SimWindow onSecondDisplay = sim().openWindow(app, {1600, 100, 300, 200});
    sim().openWindow(sim().launchApp(QStringLiteral("com.example.mail")), {0, 30, 100, 100});

    const test::Read windows = read(application, Attribute::windows);
    ASSERT_EQ(windows.code, AXErrorCode::success);
    const auto elements = windows.value->elements();
    // Stops the test here if the value is not a list of elements, as the loop dereferences it.
    ASSERT_TRUE(elements);
    std::vector<std::uint32_t> numbers;
    for (const AccessibilityElement& e : *elements) {
        std::uint32_t number = 0;
        // The cast is to a reference, so an element of another type would throw instead of giving
        // a null pointer.
        EXPECT_EQ(dynamic_cast<const SimAccessibilityElement&>(*e).windowNumber(number), AXErrorCode::success);
        numbers.push_back(number);
    }
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{onSecondDisplay.number, minimized.number, window.number}))
        << "front to back; minimised windows are listed, windows of other Spaces are not";

    // The focused window is the application's own frontmost one, although the mail window was
    // opened after it.
    const test::Read focused = read(application, Attribute::focusedWindow);
    ASSERT_TRUE(focused.value);
    EXPECT_TRUE(platform::elementsEqual(focused.value->element(), sim().windowElement(onSecondDisplay)));
    EXPECT_EQ(read(application, Attribute::hidden).value->boolean(), false);
    sim().desktop().setApplicationHidden(app.pid, true);
    EXPECT_EQ(read(application, Attribute::hidden).value->boolean(), true);

    // Creating an element for an unknown process is not where the failure shows; it comes with the
    // first read.
    const AccessibilityElement nobody = sim().system().accessibility->createApplication(4242);
    EXPECT_EQ(read(nobody, Attribute::windows).code, AXErrorCode::cannotComplete) << "no such process";
}

TEST_F(SimAccessibilityAttributes, ElementsStayEqualUntilTheApplicationReplacesThem)
{
    const AccessibilityElement again = sim().windowElement(window);
    // This compares the handles, which differ for two requests, whereas `elementsEqual` below
    // compares what they stand for.
    EXPECT_NE(again, element);
    EXPECT_TRUE(platform::elementsEqual(again, element));
    const auto listed = read(application, Attribute::windows).value->elements();
    EXPECT_TRUE(platform::elementsEqual(listed->front(), element));
    EXPECT_FALSE(platform::elementsEqual(application, element));
    EXPECT_FALSE(platform::elementsEqual(element, nullptr));

    // The window keeps its number but gets a new accessibility identity. Handles taken before this
    // go stale for good, so a caller has to fetch a new element even though the window is still
    // open.
    sim().desktop().replaceWindowElement(window.number);
    const AccessibilityElement fresh = sim().windowElement(window);
    EXPECT_EQ(read(element, Attribute::role).code, AXErrorCode::invalidUIElement);
    EXPECT_EQ(read(fresh, Attribute::role).code, AXErrorCode::success);
    EXPECT_FALSE(platform::elementsEqual(fresh, element));
    EXPECT_TRUE(platform::elementsEqual(element, again)) << "stale elements of one era still equal each other";
    std::uint32_t number = 0;
    EXPECT_EQ(dynamic_cast<const SimAccessibilityElement&>(*element).windowNumber(number), AXErrorCode::invalidUIElement);

    // Closing the window makes even the newest handle invalid, with the same code as a replaced
    // element.
    sim().desktop().closeWindow(window.number);
    EXPECT_EQ(read(fresh, Attribute::role).code, AXErrorCode::invalidUIElement);
}

TEST_F(SimAccessibilityAttributes, ScriptedAnswersReplaceTheModel)
{
    // Each entry overrides one attribute for one kind of call, so the size can be read with a
    // wrong type while its settable query fails separately. An empty optional in `readAnswers`
    // means success without a value, which differs from an error.
    SimElementScript script;
    script.readErrors[Attribute::minimized] = AXErrorCode::cannotComplete;
    script.readAnswers[Attribute::position] = AccessibilityValue::undecodable(platform::AXValueType::cgPoint);
    script.readAnswers[Attribute::size] = AccessibilityValue::ofType(platform::AccessibilityTypeID::number);
    script.readAnswers[Attribute::title] = std::nullopt;
    script.settableErrors[Attribute::size] = AXErrorCode::noValue;
    script.writeErrors[Attribute::position] = AXErrorCode::cannotComplete;
    sim().desktop().scriptWindowElement(window.number, script);

    EXPECT_EQ(read(element, Attribute::minimized).code, AXErrorCode::cannotComplete);
    const test::Read position = read(element, Attribute::position);
    // The declared type and the decoded content are separate: the value still says it is a point,
    // yet `point()` gives nothing.
    EXPECT_EQ(position.value->valueType(), platform::AXValueType::cgPoint);
    EXPECT_FALSE(position.value->point()) << "declares a point, cannot be decoded";
    EXPECT_EQ(read(element, Attribute::size).value->typeID(), platform::AccessibilityTypeID::number);
    const test::Read title = read(element, Attribute::title);
    EXPECT_EQ(title.code, AXErrorCode::success);
    EXPECT_FALSE(title.value) << "success without a value";
    bool settable = true;
    EXPECT_EQ(element->isAttributeSettable(Attribute::size, settable), AXErrorCode::noValue);
    // This name is not in the script, so the element's usual answer for unknown attributes comes
    // through.
    EXPECT_EQ(element->isAttributeSettable(QStringLiteral("AXNoSuchThing"), settable), AXErrorCode::attributeUnsupported);
    EXPECT_EQ(test::write(element, Attribute::position, AccessibilityValue::fromPoint({0, 30})),
              AXErrorCode::cannotComplete);
    // A write that reports an error must leave the window where it was.
    EXPECT_EQ(sim().desktop().window(window.number)->bounds.origin, (WorkspacePoint{100, 120}));
}

TEST_F(SimAccessibilityAttributes, WithoutTrustEveryMessageIsRefused)
{
    auto& accessibility = *sim().system().accessibility;
    EXPECT_TRUE(accessibility.isProcessTrusted());
    // Trust is withdrawn after the element was created, so the check is made on each message and
    // not only at creation.
    sim().desktop().setAccessibilityTrusted(false);
    EXPECT_FALSE(accessibility.isProcessTrusted());
    EXPECT_EQ(read(element, Attribute::role).code, AXErrorCode::apiDisabled);
    EXPECT_FALSE(accessibility.isProcessTrustedWithOptions(true));
    // Asking with the prompt option is counted by the desktop, so a test can tell that the user
    // would have been prompted once.
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("AXIsProcessTrustedWithOptions.prompt")), 1);
    std::int32_t pid = 0;
    EXPECT_EQ(element->processIdentifier(pid), AXErrorCode::success) << "the pid read does not message";
}

TEST_F(SimAccessibilityAttributes, ActionsRaiseAndClose)
{
    // Opened second, this window lies in front of the fixture's, so the raise below has a visible
    // effect.
    const SimWindow front = sim().openWindow(app, {150, 150, 300, 200});
    std::vector<QString> names;
    EXPECT_EQ(element->copyActionNames(names), AXErrorCode::success);
    EXPECT_EQ(names, std::vector<QString>{platform::AXAction::raise});
    EXPECT_EQ(element->performAction(platform::AXAction::raise), AXErrorCode::success);
    EXPECT_EQ(sim().desktop().snapshot().windows.front().number, window.number);
    // A window element offers raise but not press; the close button further down accepts press.
    EXPECT_EQ(element->performAction(platform::AXAction::press), AXErrorCode::actionUnsupported);

    const AccessibilityElement button = read(sim().windowElement(front), Attribute::closeButton).value->element();
    EXPECT_EQ(read(button, Attribute::role).value->debugDescription(), QStringLiteral("\"AXButton\""));
    EXPECT_TRUE(platform::elementsEqual(read(button, Attribute::window).value->element(), sim().windowElement(front)));
    EXPECT_EQ(button->performAction(platform::AXAction::press), AXErrorCode::success);
    // The press took effect in the model: the window can no longer be looked up by its number.
    EXPECT_FALSE(sim().desktop().window(front.number));
}

TEST_F(SimAccessibilityAttributes, HitTestsFindTheFrontWindowUnderAPoint)
{
    // Covers x 300 to 600 and y 200 to 400, overlapping the fixture's window. The point (350, 300)
    // lies in both, (150, 130) only in the fixture's and (1000, 800) in neither.
    const SimWindow front = sim().openWindow(sim().launchApp(QStringLiteral("com.example.mail")), {300, 200, 300, 200});
    const AccessibilityElement systemWide = sim().system().accessibility->createSystemWide();
    // Returns the code together with the element, because a miss is recognised by its code.
    const auto at = [](const AccessibilityElement& e, float x, float y) {
        AccessibilityElement found;
        const platform::AXError code = e->copyElementAtPosition(x, y, found);
        return std::make_pair(code, found);
    };
    EXPECT_TRUE(platform::elementsEqual(at(systemWide, 350, 300).second, sim().windowElement(front)));
    EXPECT_TRUE(platform::elementsEqual(at(application, 350, 300).second, element)) << "only the application's own";
    EXPECT_TRUE(platform::elementsEqual(at(systemWide, 150, 130).second, element));
    // This point is 15 to the right of and 10 below the front window's corner, where the hit goes
    // to the close button and not to the window itself.
    const AccessibilityElement button = at(systemWide, 315, 210).second;
    EXPECT_EQ(read(button, Attribute::subrole).value->debugDescription(), QStringLiteral("\"AXCloseButton\""));
    EXPECT_EQ(at(systemWide, 1000, 800).first, AXErrorCode::noValue);
    // Hit tests are accepted by the system-wide and application elements; a window element refuses
    // even a point inside itself.
    EXPECT_EQ(at(element, 150, 130).first, AXErrorCode::illegalArgument);
}

} // namespace
} // namespace sorvan::sim
