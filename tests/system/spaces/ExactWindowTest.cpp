/*
 * Checks the reads that establish which window a number or an accessibility element stands for,
 * and who owns it, before more is asked about it. A read returns a value and a list of
 * diagnostics; one that is refused has no value, and its diagnostics name the check that stopped
 * it. The fixture works with one open window of app and a second process that plays the wrong
 * owner. Tests script the desktop's answer, make the read and compare the diagnostic. Call counts,
 * reset just before the part being measured, show that a failed identity check keeps the later
 * system calls from being made.
 */
#include "SpaceAccessTestSupport.h"

#include "platform/WindowList.h"
#include "platform/sim/SimAccessibilityElement.h"

namespace sorvan::test {
namespace {

namespace fn = platform::PrivateWindowServerFunctions;
namespace Key = platform::WindowDescriptionKey;
namespace AXErrorCode = platform::AXErrorCode;
using platform::Value;
using Presence = WorkspaceSpaceWindowPresence;

class ExactWindow : public SpaceAccessWindowTest {
protected:
    void SetUp() override
    {
        SpaceAccessWindowTest::SetUp();
        // Started after the base setup and given no window, so its PID is real but never the right
        // owner.
        other = sim().launchApp(QStringLiteral("com.example.mail"));
    }

    int calls(const QString& function) { return sim().desktop().callCount(function); }

    sim::SimProcess other;
};

TEST_F(ExactWindow, TellsWhetherAWindowLivesAndWhoseItIs)
{
    // Opening and then closing a window yields a number that was valid once and now belongs to
    // nothing.
    sim::SimWindow closed = sim().openWindow(app, {0, 100, 10, 10});
    sim().desktop().closeWindow(closed.number);
    struct Case {
        const char* name;
        std::uint32_t number;
        // Empty means that the caller has no expectation about the owner.
        std::optional<std::int32_t> expected;
        Presence presence;
    };
    const Case cases[] = {
        {"own window", window.number, app.pid, Presence::present(app.pid)},
        {"no expectation reports the real owner", window.number, std::nullopt, Presence::present(app.pid)},
        {"another process", window.number, other.pid, Presence::differentProcess(app.pid)},
        {"closed", closed.number, app.pid, Presence::absent()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = access().verifyExactWindow(c.number, c.expected, batch());
        EXPECT_EQ(read.value, c.presence);
        // A closed window or a foreign owner is an answer, not a failure, so no diagnostic comes
        // with it.
        EXPECT_TRUE(read.diagnostics.empty());
    }
    // From here on the window's owner is the text "1". It does not count as PID 1, so the window
    // is reported as present with an unknown owner, even though another process was expected:
    // without an owner there is no mismatch to report.
    sim().desktop().editWindowDescription(window.number, Key::ownerPID, Value::fromText(QStringLiteral("1")));
    EXPECT_EQ(access().verifyExactWindow(window.number, other.pid, batch()).value, Presence::present(std::nullopt))
        << "an owner that is no number is no owner";
}

TEST_F(ExactWindow, ReportsDescriptionsItCannotTrust)
{
    // Starts from a description the desktop itself gives, so that the altered copies differ from a
    // good answer in one respect only.
    const Value description = sim().system().windowList->createDescriptionFromArray({window.number})->array()->front();
    Value::Map renumbered = *description.map();
    renumbered[Key::number] = Value::fromSigned(window.number + 1);
    Value::Map unnumbered = *description.map();
    unnumbered.erase(Key::number);
    const QString notUnique = QStringLiteral("精确窗口查询未返回唯一匹配编号");
    const QString unreadable = QStringLiteral("精确窗口元信息类型无法解析");
    // The domain separates two kinds of trouble: CoreGraphics when there is no answer,
    // CoreGraphicsPayload when there is one of the wrong shape or content. The second row passes a
    // good description without the list around it. The fourth passes the right description twice,
    // which is refused because exactly one match is required.
    const InvalidAnswerCase cases[] = {
        {"null", sim::SimRawAnswer::null(), "CoreGraphics",
         QStringLiteral("CGWindowListCreateDescriptionFromArray 返回 NULL 或窗口编号无效")},
        {"not an array", sim::SimRawAnswer::of(description), "CoreGraphicsPayload", unreadable},
        {"an element that is no dictionary", sim::SimRawAnswer::of(Value::fromArray({Value::fromSigned(1)})),
         "CoreGraphicsPayload", unreadable},
        {"two descriptions", sim::SimRawAnswer::of(Value::fromArray({description, description})),
         "CoreGraphicsPayload", notUnique},
        {"another number", sim::SimRawAnswer::of(Value::fromArray({Value::fromMap(renumbered)})),
         "CoreGraphicsPayload", notUnique},
        {"no number", sim::SimRawAnswer::of(Value::fromArray({Value::fromMap(unnumbered)})), "CoreGraphicsPayload",
         notUnique},
    };
    for (const InvalidAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim().desktop().answerWindowDescriptions(c.answer);
        const auto read = access().verifyExactWindow(window.number, app.pid, batch());
        EXPECT_FALSE(read.value);
        EXPECT_EQ(onlyDiagnosticFields(read), (DiagnosticFields{.operation = QStringLiteral("核对精确系统窗口存活"),
                                                                .domain = c.domain,
                                                                .detail = c.detail,
                                                                .processIdentifier = app.pid,
                                                                .windowID = window.number}));
    }

    // Clears the calls made by the loop above, so the count below belongs to the read of number 0
    // alone.
    sim().desktop().resetCallCounts();
    const auto zero = access().verifyExactWindow(0, std::nullopt, batch());
    EXPECT_EQ(onlyDiagnostic(zero).domain, QStringLiteral("CoreGraphics"));
    EXPECT_EQ(onlyDiagnostic(zero).processIdentifier, std::nullopt);
    // Number 0 is refused before the system is asked, yet it is reported under the same domain as
    // a NULL answer.
    EXPECT_EQ(calls(QStringLiteral("CGWindowListCreateDescriptionFromArray")), 0);
}

TEST_F(ExactWindow, AnAccessibilityElementGivesItsWindowNumberAfterItsProcessIsChecked)
{
    const auto element = sim().desktop().windowElement(window.number);
    const auto read = access().verifyAccessibilityWindow(element, app.pid, batch());
    EXPECT_EQ(read.value, window.number);
    EXPECT_TRUE(read.diagnostics.empty());
    // Without an expected process the element's owner is not compared, and the number is still
    // returned.
    EXPECT_EQ(access().verifyAccessibilityWindow(element, std::nullopt, batch()).value, window.number);

    // The two successful reads above did ask for the window number, so their calls must not be
    // counted.
    sim().desktop().resetCallCounts();
    const auto mismatch = access().verifyAccessibilityWindow(element, other.pid, batch());
    EXPECT_FALSE(mismatch.value);
    EXPECT_EQ(onlyDiagnostic(mismatch).domain, QStringLiteral("SorvanIdentity"));
    EXPECT_EQ(onlyDiagnostic(mismatch).detail,
              QStringLiteral("AX 进程 %1 与预期进程 %2 不一致").arg(app.pid).arg(other.pid));
    // The diagnostic's process field holds the expected PID; the actual one appears only in the
    // text.
    EXPECT_EQ(onlyDiagnostic(mismatch).processIdentifier, other.pid);
    EXPECT_EQ(calls(fn::getWindowName), 0) << "the window number is not asked for another process's element";
}

TEST_F(ExactWindow, AccessibilityFailuresKeepTheirErrorCodes)
{
    struct Case {
        const char* name;
        std::function<void(sim::SimDesktop&)> script;
        // False means that a null element is passed in.
        bool element;
        QString domain;
        std::optional<std::int64_t> code;
        QString detail;
        std::optional<std::int32_t> processIdentifier;
        std::optional<std::uint32_t> windowID;
    };
    const std::int32_t expected = app.pid;
    // The rows follow the order of the two calls: the first two fail while reading the PID, the
    // last two while reading the window number. A reported success with number 0 is still a
    // failure; it has no error code, but the diagnostic keeps the 0 as its window.
    const Case cases[] = {
        {"pid read fails", [&](sim::SimDesktop& d) { d.failProcessIdentifier(app.pid, AXErrorCode::cannotComplete); },
         true, "AXError", AXErrorCode::cannotComplete, QStringLiteral("AXUIElementGetPid 失败"), expected, {}},
        {"no element", [](sim::SimDesktop&) {}, false, "AXError", AXErrorCode::illegalArgument,
         QStringLiteral("AXUIElementGetPid 失败"), expected, {}},
        {"window closed", [&](sim::SimDesktop& d) { d.closeWindow(window.number); }, true, "AXError",
         AXErrorCode::invalidUIElement, QStringLiteral("_AXUIElementGetWindow 失败"), app.pid, {}},
        {"number 0", [&](sim::SimDesktop& d) { d.answerGetWindow(window.number, {AXErrorCode::success, 0}); },
         true, "SkyLightPayload", {}, QStringLiteral("_AXUIElementGetWindow 成功但编号为 0"), app.pid, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new desktop for each row, since a script such as closing the window would spoil the
        // rows after it.
        sim::SimDesktopHarness harness(sim::SimDesktopHarness::twoDisplaysWithMenuBar());
        harness.desktop().launchProcess(app);
        // Process and window are taken over from the fixture, so the PIDs and numbers in the
        // expected values hold here too.
        harness.desktop().openWindow(window);
        // Fetched before the script runs: the closed-window row needs an element obtained while
        // the window was still open.
        const auto target = c.element ? harness.desktop().windowElement(window.number) : nullptr;
        c.script(harness.desktop());
        // Reads from this row's desktop, not from the one the fixture's access() uses.
        const WorkspaceSpaceAccess access = accessOver(harness);
        const auto read = access.verifyAccessibilityWindow(target, expected, batch());
        EXPECT_FALSE(read.value);
        EXPECT_EQ(onlyDiagnosticFields(read), (DiagnosticFields{.operation = QStringLiteral("核对 AX 窗口编号"),
                                                                .domain = c.domain,
                                                                .code = c.code,
                                                                .detail = c.detail,
                                                                .processIdentifier = c.processIdentifier,
                                                                .windowID = c.windowID}));
    }
}

TEST_F(ExactWindow, ReadsTheOrderedInStateOfAConfirmedWindow)
{
    EXPECT_EQ(access().readOrderedInState(window.number, app.pid, batch()).value, true);
    sim().desktop().setWindowOrderedIn(window.number, false);
    EXPECT_EQ(access().readOrderedInState(window.number, app.pid, batch()).value, false);

    struct Case {
        const char* name;
        // The first part is the error code, 0 for success, and the second the byte written as
        // output, where empty means that nothing is written.
        sim::SimOrderedInAnswer answer;
        QString domain;
        std::optional<std::int64_t> code;
        QString detail;
    };
    // The first row's text ends in 255 although nothing was written, so the output byte must start
    // out as 255. That is neither 0 nor 1, so an untouched output is not mistaken for a state. The
    // last row fails with 1001: the code is kept, and the raw 7 is mentioned but not judged.
    const Case cases[] = {
        {"byte left untouched", {0, std::nullopt}, "SkyLightPayload", {},
         QStringLiteral("SLSWindowIsOrderedIn 成功但输出不是布尔值：255")},
        {"byte 2", {0, 2}, "SkyLightPayload", {}, QStringLiteral("SLSWindowIsOrderedIn 成功但输出不是布尔值：2")},
        {"error", {1001, 7}, "CGError", 1001, QStringLiteral("SLSWindowIsOrderedIn 失败；原始输出值=7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().desktop().answerOrderedIn(window.number, c.answer);
        const auto read = access().readOrderedInState(window.number, app.pid, batch());
        EXPECT_FALSE(read.value);
        EXPECT_EQ(onlyDiagnosticFields(read), (DiagnosticFields{.operation = QStringLiteral("读取窗口显示序列状态"),
                                                                .domain = c.domain,
                                                                .code = c.code,
                                                                .detail = c.detail,
                                                                .processIdentifier = app.pid,
                                                                .windowID = window.number}));
    }
}

TEST_F(ExactWindow, ReadsTheOrderedInStateOnlyForTheExpectedOwner)
{
    sim::SimWindow closed = sim().openWindow(app, {0, 100, 10, 10});
    sim().desktop().closeWindow(closed.number);
    sim().desktop().resetCallCounts();
    struct Case {
        const char* name;
        std::uint32_t number;
        std::optional<std::int32_t> expected;
        QString detail;
    };
    const Case cases[] = {
        {"closed", closed.number, app.pid, QStringLiteral("本次精确系统窗口查询未找到该窗口，显示序列状态未知")},
        {"another process", window.number, other.pid, QStringLiteral("系统窗口属于进程 %1，与预期进程不一致").arg(app.pid)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = access().readOrderedInState(c.number, c.expected, batch());
        EXPECT_FALSE(read.value);
        EXPECT_EQ(onlyDiagnostic(read).domain, QStringLiteral("SorvanIdentity"));
        EXPECT_EQ(onlyDiagnostic(read).detail, c.detail);
    }
    // In both cases the identity check comes first and ends the read, so the system is not asked
    // for the state.
    EXPECT_EQ(calls(fn::windowIsOrderedInName), 0);

    // With its owner removed, the window is refused when a process is expected, because the
    // identity cannot be confirmed; the read further down expects none and succeeds.
    sim().desktop().editWindowDescription(window.number, Key::ownerPID, std::nullopt);
    EXPECT_EQ(onlyDiagnostic(access().readOrderedInState(window.number, app.pid, batch())).detail,
              QStringLiteral("系统未返回窗口所属进程，无法核对显示序列读取身份"));
    EXPECT_EQ(access().readOrderedInState(window.number, std::nullopt, batch()).value, true)
        << "without an expected process an unknown owner is no obstacle";

    const auto zero = access().readOrderedInState(0, app.pid, batch());
    EXPECT_EQ(onlyDiagnostic(zero).operation, QStringLiteral("核对精确系统窗口存活"))
        << "the exact check's own diagnostics are passed on unchanged";
}

TEST_F(ExactWindow, RemoteElementsAreMadeFromTheExactTokenBytes)
{
    // The token is 20 bytes, little-endian: 1234 is 0x04D2 and gives D2 04 00 00, then come four
    // zero bytes, four fixed bytes and the element number 5 in eight bytes.
    EXPECT_EQ(WorkspaceSpaceAccess::remoteToken(1234, 5),
              QByteArray::fromHex("D2040000" "00000000" "6F636F63" "0500000000000000"));
    // A negative PID fills only its own four bytes: -2 gives FE FF FF FF and the zeros after it
    // remain, so it is not widened to eight bytes. The element number with eight different bytes
    // shows that its order is fully reversed.
    EXPECT_EQ(WorkspaceSpaceAccess::remoteToken(-2, 0x0102030405060708ull),
              QByteArray::fromHex("FEFFFFFF" "00000000" "6F636F63" "0807060504030201"));

    const auto element = access().remoteAccessibilityElement(app.pid, window.accessibilityElementID);
    const auto* simElement = dynamic_cast<const sim::SimAccessibilityElement*>(element.get());
    // Stops here if the element is of another type, because the pointer is dereferenced next.
    ASSERT_NE(simElement, nullptr);
    EXPECT_EQ(std::get<sim::SimAccessibilityElement::Remote>(simElement->target()).token,
              WorkspaceSpaceAccess::remoteToken(app.pid, window.accessibilityElementID));
    // Closes the circle: the element made from the token leads back to the window whose element
    // number went into it.
    EXPECT_EQ(access().verifyAccessibilityWindow(element, app.pid, batch()).value, window.number);
}

TEST_F(ExactWindow, TheOwnerCheckReadsSpacesOnlyForTheExpectedOwner)
{
    const WorkspaceSpaceID target{2};
    // The value is the set of spaces the window is on now, space 1. The target, space 2, does not
    // affect it and turns up only in diagnostics.
    EXPECT_EQ(access().verifyCandidateOwner(window.number, app.pid, batch(), QStringLiteral("移动"), target).value,
              (std::set<WorkspaceSpaceID>{WorkspaceSpaceID{1}}));

    sim::SimWindow closed = sim().openWindow(app, {0, 100, 10, 10});
    sim().desktop().closeWindow(closed.number);
    // The successful check above did read the spaces, so the count is cleared before the refusals
    // are measured.
    sim().desktop().resetCallCounts();
    const auto gone = access().verifyCandidateOwner(closed.number, app.pid, batch(), QStringLiteral("移动"), target);
    EXPECT_FALSE(gone.value);
    const WorkspaceSpaceDiagnostic& diagnostic = onlyDiagnostic(gone);
    // The operation is the text the caller passed in, so a refusal is reported under the action
    // that was being attempted.
    EXPECT_EQ(diagnostic.operation, QStringLiteral("移动"));
    EXPECT_EQ(diagnostic.domain, QStringLiteral("SorvanIdentity"));
    EXPECT_EQ(diagnostic.detail, QStringLiteral("窗口所属进程未通过核对；实际=absent"));
    EXPECT_EQ(diagnostic.spaceIDs, std::vector<WorkspaceSpaceID>{target});
    EXPECT_EQ(diagnostic.windowID, closed.number);
    // The spaces are read only once the owner is confirmed, so a closed window costs no such call.
    EXPECT_EQ(calls(fn::copySpacesForWindowsName), 0);

    const auto foreign = access().verifyCandidateOwner(window.number, other.pid, batch(), QStringLiteral("移动"), target);
    EXPECT_EQ(onlyDiagnostic(foreign).detail,
              QStringLiteral("窗口所属进程未通过核对；实际=differentProcess(actualPID: %1)").arg(app.pid));

    const auto failed = access().verifyCandidateOwner(0, app.pid, batch(), QStringLiteral("移动"), target);
    // Two entries, in order: the exact check's own failure, then the owner check's refusal. The
    // second says "none" because the first check produced no presence to name. The size is
    // asserted before the entries are indexed.
    ASSERT_EQ(failed.diagnostics.size(), 2u);
    EXPECT_EQ(failed.diagnostics[0].domain, QStringLiteral("CoreGraphics"));
    EXPECT_EQ(failed.diagnostics[1].detail, QStringLiteral("窗口所属进程未通过核对；实际=none"));
}

} // namespace
} // namespace sorvan::test
