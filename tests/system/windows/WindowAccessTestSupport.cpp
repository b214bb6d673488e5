/*
 * Holds what the window tests share: readable printing of errors and windows, a check that shown
 * text carries no technical traces, test names made from plain words, and the fixtures. The base
 * fixture builds a window access over the simulated system, with a clock that records pauses and
 * follows the loop's simulated time. Its setup has to finish before a token can be issued; the
 * one-window fixture adds an application, a window and its token on top.
 */
#include "WindowAccessTestSupport.h"

#include "localisation/ArgumentText.h"
#include "localisation/testing/SimplifiedChineseEnvironment.h"

#include <cctype>

namespace sorvan {

namespace {

// Prints "nil" for a missing value, so that it can be told from an empty text, which prints as a
// pair of quotes.
template<class T>
std::string optionalText(const std::optional<T>& value)
{
    if (!value) {
        return "nil";
    }
    // Decided at compile time, because std::to_string has no form for QString and the unused
    // branch must not be instantiated. A bool goes through the other branch and prints as 1 or 0.
    if constexpr (std::is_same_v<T, QString>) {
        return '"' + value->toStdString() + '"';
    } else {
        return std::to_string(*value);
    }
}

} // namespace

// Sits in the type's own namespace, where GoogleTest finds it by argument type when a comparison
// fails.
void PrintTo(const WorkspaceControlError& error, std::ostream* os)
{
    *os << "WorkspaceControlError(operation: \"" << error.operation.toStdString() << "\", application: "
        << error.application.rawValue.toStdString() << " (" << error.application.title.toStdString()
        << "), windowID: " << optionalText(error.windowID) << ", detail: \"" << error.detail.toStdString()
        << "\", rawAXError: " << optionalText(error.rawAXError)
        << ", requiresAccessibilityPermission: " << error.requiresAccessibilityPermission << ")";
}

void PrintTo(const WorkspaceWindow& window, std::ostream* os)
{
    const auto state = [](const WindowBooleanState& s) { return argumentText(s).toStdString(); };
    *os << "WorkspaceWindow(token: " << window.id.windowID << ", pid: " << window.id.pid << ", title: \""
        << window.title.toStdString() << "\", bounds: " << L10n::argumentText(window.bounds).toStdString()
        << ", minimized: " << optionalText(window.minimized) << ", supportsClose: " << window.supportsClose
        << ", canMove: " << optionalText(window.canMove) << ", isStandard: " << window.isStandard
        << ", unavailableReason: " << optionalText(window.unavailableReason)
        << ", match title: " << optionalText(window.windowMatch.title)
        << ", minimizedState: " << state(window.minimizedState) << ", hiddenState: " << state(window.hiddenState)
        << ", exactWindowID: " << optionalText(window.exactWindowID)
        << ", identityDiagnostics: " << window.identityDiagnostics.size()
        << ", userWindowState: " << state(window.userWindowState) << ", orderedInState: " << state(window.orderedInState)
        << ")";
}

void PrintTo(const WorkspaceWindowDisappearance& disappearance, std::ostream* os)
{
    *os << "WorkspaceWindowDisappearance(token: " << disappearance.id.windowID << ", pid: " << disappearance.id.pid
        << ", windowServerID: " << disappearance.windowServerID << ", originalError: ";
    // Uses the error's printer above, so the nested error reads the same as one printed alone.
    PrintTo(disappearance.originalError, os);
    *os << ", verification: \"" << disappearance.verification.toStdString() << "\")";
}

} // namespace sorvan

namespace sorvan::test {

::testing::AssertionResult shownInWords(const WorkspaceControlError& error, std::int32_t pid)
{
    const QString shown = error.shownDescription();
    // Marks of diagnostic text. The bare equals sign catches any "key=value" pair, so a shown text
    // must not use that sign at all.
    for (const QString& trace : {QStringLiteral("PID"), QStringLiteral("AXError"), QStringLiteral("kAXError"),
                                 QStringLiteral("CGWindow"), QStringLiteral("token"), QStringLiteral("类型="),
                                 QStringLiteral("（窗口 "), QStringLiteral("=")}) {
        if (shown.contains(trace))
            return ::testing::AssertionFailure() << '"' << trace.toStdString() << "\" in " << shown.toStdString();
    }
    // Looks for the digits anywhere, so process number 42 is also found inside 142.
    if (shown.contains(QString::number(pid)))
        return ::testing::AssertionFailure() << "the process number in " << shown.toStdString();
    return ::testing::AssertionSuccess() << shown.toStdString();
}

// Turns words into a name GoogleTest accepts: "the application never comes" becomes
// "TheApplicationNeverComes". Names within one suite must differ after this, so two cases may not
// differ in punctuation or spacing alone.
std::string caseName(const char* words)
{
    std::string name;
    bool wordStart = true;
    for (const char* c = words; *c != 0; ++c) {
        // The character functions are undefined for negative values, which a plain char can hold.
        const auto ch = static_cast<unsigned char>(*c);
        if (std::isalnum(ch) == 0) {
            // A point inside a number ("1.5") and an apostrophe ("window's") join what they
            // stand between; anything else starts a word.
            wordStart = wordStart || (*c != '.' && *c != '\'');
            // A word start that is already pending stays pending, so an apostrophe after a space
            // does not cost the next word its capital.
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
        wordStart = false;
    }
    return name;
}

// Registered while globals are initialised, before the tests run, since they compare Chinese text
// word for word. GoogleTest takes ownership of the object and deletes it.
const auto* const simplifiedChinese = ::testing::AddGlobalTestEnvironment(new SimplifiedChineseEnvironment);

void WindowAccessTest::SetUp()
{
    SimDesktopTest::SetUp();
    // Time spent in a blocked desktop call moves the loop's clock, so a test can measure a hanging
    // call without waiting for it.
    sim().passBlockedTimeOn(loop.clock());
    // Wraps the same loop clock, so pauses and blocked calls add up on one timeline.
    clock = std::make_shared<RecordingClock>(loop.clock());
    access = WorkspaceWindowAccess::create(
        loop.executor(),
        WorkspaceWindowAccessEnvironment{sim().system().accessibility, sim().system().workspace,
                                         WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()),
                                                              sim().system()),
                                         clock, MainExecutor(loop.executor())});
}

void WindowAccessTest::TearDown()
{
    // Removes the blocking hook set up above, which is tied to this test's clock.
    sim().desktop().setBlocking(nullptr);
}

WorkspaceApplication WindowAccessTest::applicationOf(const sim::SimProcess& process)
{
    // The process name becomes the title that shown texts begin with, such as "notes".
    return WorkspaceApplication{process.bundleIdentifier, process.name};
}

WorkspaceWindowID WindowAccessTest::issue(const sim::SimProcess& process, const sim::SimWindow& window)
{
    const platform::AccessibilityElement element = sim().windowElement(window);
    // The token is issued on the access itself; the captured locals stay alive because the result
    // is returned here.
    return on([&](WorkspaceWindowAccess& a) { return a.windowID(element, applicationOf(process), process.pid); });
}

void OneWindowTest::SetUp()
{
    WindowAccessTest::SetUp();
    app = sim().launchApp(QStringLiteral("com.example.notes"));
    window = sim().openWindow(app, {100, 120, 400, 300});
    id = issue(app, window);
    // Last, so that a test counts only the calls it causes itself.
    sim().desktop().resetCallCounts();
}

} // namespace sorvan::test
