/*
 * Builds a snapshot of one window from accessibility and window-server reads, and finds the window
 * under a screen point. The point lookup hit-tests on the main executor, maps the element it gets
 * to its window, issues a token for that window and hands the token to the inspection. The
 * inspection runs on the actor and records some failed reads as an unknown state with a reason,
 * while other read errors reach the caller. Facts gathered along the way are then reduced to a
 * single reason why the window cannot be arranged, or to none.
 */
#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "model/WorkspaceSpaceDiagnosticSummaries.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowHitTest.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace sorvan {

using platform::AccessibilityElement;
using platform::AccessibilityValue;
namespace AXAttribute = platform::AXAttribute;

namespace {

// Keys are the Chinese source strings themselves, so they are decoded as UTF-8 before the lookup.
QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// An absent attribute and one holding something other than text both come back as none, so callers
// cannot tell the two apart.
std::optional<QString> textValue(const std::optional<AccessibilityValue>& value)
{
    const QString* found = value ? value->text() : nullptr;
    return found ? std::optional<QString>(*found) : std::nullopt;
}

// This is wider than the isStandard test in inspect: a dialog passes here but is not a standard
// window there.
bool isUserWindowSubrole(const QString& subrole)
{
    static const std::array<QString, 3> subroles{platform::AXSubrole::standardWindow, platform::AXSubrole::dialog,
                                                 platform::AXSubrole::systemDialog};
    return std::find(subroles.begin(), subroles.end(), subrole) != subroles.end();
}

// A missing role or subrole gives unknown rather than false. False means both were read and at
// least one of them did not fit.
WindowBooleanState userWindowState(const std::optional<QString>& role, const std::optional<QString>& subrole)
{
    if (!role || !subrole) {
        return WindowBooleanState::unknown(text("AX 未返回窗口 role 或 subrole"));
    }
    return WindowBooleanState::value(*role == platform::AXRole::window && isUserWindowSubrole(*subrole));
}

// Filled in by inspect as its reads complete. The defaults do not describe a usable window: with
// standard left false, unavailableReason refuses it.
struct UnavailabilityFacts {
    bool minimizedReadFailed = false;
    bool minimized = false;
    bool fullScreen = false;
    bool standard = false;
    bool movable = false;
    bool resizable = false;
};

// The first match wins, so the order of the tests is the order in which a person is told what to
// do. A minimised dialog is reported as minimised first, and as an unsupported kind of window once
// it has been restored. None means no obstacle was found.
std::optional<QString> unavailableReason(const UnavailabilityFacts& facts)
{
    if (facts.minimizedReadFailed) {
        return text("最小化状态待核验");
    }
    if (facts.minimized) {
        return text("请先取消最小化");
    }
    if (facts.fullScreen) {
        return text("请先退出全屏");
    }
    if (!facts.standard) {
        return text("仅支持普通应用窗口");
    }
    if (const std::optional<L10n::Message> restriction = placementRestriction(facts.movable, facts.resizable)) {
        return L10n::text(*restriction);
    }
    return std::nullopt;
}

} // namespace

// Must run on the actor. Control errors from the minimised and hidden reads are caught and kept as
// unknown states; errors thrown by the other reads end the inspection.
WorkspaceWindow WorkspaceWindowAccess::inspect(const WorkspaceWindowID& id)
{
    requireOnActor("inspect");
    const AccessibilityElement element = resolveElement(id);
    // Every field is set below, in the order of the reads.
    const WindowBooleanState unread = WindowBooleanState::value(false);
    WorkspaceWindow window{id,     QString(), WorkspaceRect(), std::nullopt, false,  std::nullopt, false, std::nullopt,
                           WorkspaceWindowMatch(), unread, unread, std::nullopt, {}, unread, unread};

    const std::optional<QString> title = textValue(optionalAttribute(element, AXAttribute::title, id));

    UnavailabilityFacts facts;
    try {
        // Read into a local first, so that a throw leaves the window's own flag at its initial
        // value and the failure shows in minimizedState and the facts.
        const bool minimized = booleanAttribute(element, AXAttribute::minimized, id);
        window.minimized = minimized;
        window.minimizedState = WindowBooleanState::value(minimized);
        facts.minimized = minimized;
    } catch (const WorkspaceControlError& error) {
        // Display text: the read's failure already logged its codes and process.
        window.minimizedState = WindowBooleanState::unknown(error.shownDescription());
        facts.minimizedReadFailed = true;
    }

    try {
        // Hidden is a property of the application, not of the window, hence a second element made
        // from the pid. A failure here does not feed into unavailableReason.
        const AccessibilityElement application = environment_.accessibility->createApplication(id.pid);
        window.hiddenState = WindowBooleanState::value(booleanAttribute(application, AXAttribute::hidden, id));
    } catch (const WorkspaceControlError& error) {
        window.hiddenState = WindowBooleanState::unknown(error.shownDescription());
    }

    const WorkspaceSpaceRead<std::uint32_t> number =
        environment_.spaceAccess.verifyAccessibilityWindow(element, id.pid, newReadBatch(environment_));
    if (number.value) {
        // Kept even when a later read of this inspection fails.
        lastExactWindowIDs_[id] = *number.value;
        window.exactWindowID = number.value;
    }
    // Words for a person; the domain, code and batch go to the log.
    for (const WorkspaceSpaceDiagnostic& diagnostic : number.diagnostics) {
        window.identityDiagnostics.push_back(diagnostic.summary());
    }
    logDiagnostics(lcWorkspaceControl(), "window identity unverified", number.diagnostics);

    const std::optional<AccessibilityValue> fullScreen = optionalAttribute(element, AXAttribute::fullScreen, id);
    // A missing or non-boolean answer counts as not being in full screen.
    facts.fullScreen = fullScreen && fullScreen->boolean().value_or(false);
    const std::optional<QString> subrole = textValue(optionalAttribute(element, AXAttribute::subrole, id));
    const std::optional<QString> role = textValue(optionalAttribute(element, AXAttribute::role, id));
    window.userWindowState = userWindowState(role, subrole);

    // The display order is looked up by window-server number, so without a verified number the
    // state is unknown and no read is attempted.
    if (!window.exactWindowID) {
        window.orderedInState = WindowBooleanState::unknown(text("缺少精确系统窗口身份，不能核验显示序列"));
    } else {
        const WorkspaceSpaceRead<bool> orderedIn =
            environment_.spaceAccess.readOrderedInState(*window.exactWindowID, id.pid, newReadBatch(environment_));
        if (orderedIn.value) {
            window.orderedInState = WindowBooleanState::value(*orderedIn.value);
        } else {
            window.orderedInState = WindowBooleanState::unknown(summaryClauses(orderedIn.diagnostics));
            logDiagnostics(lcWorkspaceControl(), "display order unread", orderedIn.diagnostics);
        }
    }

    const bool positionSettable = isAttributeSettable(element, AXAttribute::position, id);
    const bool sizeSettable = isAttributeSettable(element, AXAttribute::size, id);
    const std::optional<AccessibilityValue> closeButton = optionalAttribute(element, AXAttribute::closeButton, id);
    // Tests just that the attribute holds an element; nothing is pressed and the button's enabled
    // state is not read.
    window.supportsClose = closeButton && closeButton->typeID() == platform::AccessibilityTypeID::uiElement;

    // A missing subrole compares unequal, so the window counts as non-standard here while
    // userWindowState reports unknown.
    window.isStandard = subrole == platform::AXSubrole::standardWindow;
    facts.standard = window.isStandard;
    facts.movable = positionSettable;
    facts.resizable = sizeSettable;
    // Runs after all six facts are set. Hidden state, display order and identity are reported on
    // the window but do not make it unavailable.
    window.unavailableReason = unavailableReason(facts);
    // An absent or empty title falls back to the application's title, and windowMatch below is
    // built from the result.
    window.title = title && !title->isEmpty() ? *title : id.application.title;

    // Resolved again: the reads above may have taken the element's whole time-out each.
    window.bounds = frame(id, resolveElement(id));

    window.canMove = positionSettable;
    window.windowMatch = WorkspaceWindowMatch::normalizing(window.title, std::nullopt, std::nullopt);
    return window;
}

namespace {

// The window of the element under a point, inspected under its token; none when the element
// belongs to no window of a regular application.
std::optional<WorkspaceWindow> windowOfHitElement(WorkspaceWindowAccess& access, const AccessibilityElement& element)
{
    std::int32_t pid = 0;
    // Without a pid there is no application to look up, so the failure is logged and answered as
    // no window instead of being thrown.
    if (const platform::AXError result = element->processIdentifier(pid); result != platform::AXErrorCode::success) {
        logError(lcWorkspaceControl(), "hit-test AXUIElementGetPid AXError=%1", result);
        return std::nullopt;
    }
    const std::optional<platform::RunningApplication> running = access.environment().workspace->runningApplication(pid);
    if (!running || running->activationPolicy != platform::ApplicationActivationPolicy::regular
        || !running->bundleIdentifier) {
        return std::nullopt;
    }
    // The bundle identifier stands in for the name when the application has no localised one.
    const WorkspaceApplication application{*running->bundleIdentifier,
                                           running->localizedName.value_or(*running->bundleIdentifier)};
    // No token exists yet, so the two reads below carry a context with window number 0. It is not
    // the identity that gets inspected.
    const WorkspaceWindowID context{application, pid, 0, std::nullopt};

    const AccessibilityValue role = access.copyAttribute(element, AXAttribute::role, context);
    AccessibilityElement windowElement;
    // The hit may be the window itself, for which its own element is used; for a control inside a
    // window, the window attribute leads to the owner.
    if (const QString* roleText = role.text(); roleText && *roleText == platform::AXRole::window) {
        windowElement = element;
    } else {
        const std::optional<AccessibilityValue> owner = access.optionalAttribute(element, AXAttribute::window, context);
        if (!owner || owner->typeID() != platform::AccessibilityTypeID::uiElement || !owner->element()) {
            return std::nullopt;
        }
        windowElement = owner->element();
    }
    // The token must be issued first, because inspect resolves its element from the token. Since
    // inspect checks for the actor, this function has to be called there too.
    return access.inspect(access.windowID(windowElement, application, pid));
}

} // namespace

Task<std::optional<WorkspaceWindow>> WorkspaceWindowAccess::window(WorkspacePoint at)
{
    return onActor([self = shared_from_this(), at]() -> Task<std::optional<WorkspaceWindow>> {
        const WorkspaceWindowAccessEnvironment& environment = self->environment();
        // Without the accessibility permission the answer is no window, not an error.
        if (!environment.accessibility->isProcessTrusted()) {
            co_return std::nullopt;
        }
        // The closure carries copies of what it needs, so the hit test on the main executor does
        // not reach into this object.
        auto test = [accessibility = environment.accessibility, at, own = environment.ownProcessIdentifier] {
            return hitTest(*accessibility, at, own);
        };
        const AccessibilityElement element = co_await environment.mainExecutor.run(std::move(test));
        if (!element) {
            co_return std::nullopt;
        }
        co_return windowOfHitElement(*self, element);
    });
}

} // namespace sorvan
