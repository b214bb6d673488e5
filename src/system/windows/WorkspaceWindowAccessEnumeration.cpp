/*
 * Lists the windows of an application's running instances and decides when a window that stopped
 * answering is really gone. windows() makes one key per matching process and hands the enumeration
 * callbacks that lead back into this class; eligibleWindows() and configurationWindows() filter
 * what it returns. confirmDisappearance() checks a dead accessibility reference against the window
 * server and queues what it confirms until confirmedDisappearances() collects it. isWindowGone()
 * builds on that check and also consults the application's own list. The methods that use this
 * shared state must run on the actor.
 */
#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowEnumeration.h"
#include "system/windows/WorkspaceWindowOperationWords.h"
#include "system/windows/WorkspaceWindowTiming.h"
#include "system/windows/records/WorkspaceWindowReopenRequired.h"

#include <algorithm>
#include <array>

namespace sorvan {

using platform::AccessibilityElement;
using platform::AccessibilityValue;
namespace AXAttribute = platform::AXAttribute;
namespace AXErrorCode = platform::AXErrorCode;

namespace {

L10n::Message readOperation(const QString& attribute)
{
    return attributeReadWords(attribute);
}

// Every field of a control error, for log lines.
QString debugText(const WorkspaceControlError& error)
{
    const auto optional = [](const std::optional<std::int32_t>& value) {
        return value ? QString::number(*value) : QStringLiteral("nil");
    };
    return QStringLiteral("WorkspaceControlError(operation: \"%1\", application: \"%2\" (\"%3\"), windowID: %4, "
                          "detail: \"%5\", rawAXError: %6, requiresAccessibilityPermission: %7)")
        .arg(error.operation, error.application.rawValue, error.application.title, optional(error.windowID),
             error.detail, optional(error.rawAXError),
             error.requiresAccessibilityPermission ? QStringLiteral("true") : QStringLiteral("false"));
}

// The window elements of one instance: its window list, then the main and focused windows it
// does not list yet, then the windows found on other Spaces.
std::vector<AccessibilityElement> instanceWindowElements(WorkspaceWindowAccess& access, const WorkspaceWindowID& processKey,
                                                         WorkspaceListingFailure& failure,
                                                         const WorkspaceWindowAccess::CancellationProbe& cancelled)
{
    const AccessibilityElement application = access.environment().accessibility->createApplication(processKey.pid);
    // Bounds how long a request to this application may wait for a reply, so that a hung
    // application does not hold up the actor indefinitely.
    application->setMessagingTimeout(WorkspaceWindowTiming::elementMessagingTimeout);

    const AccessibilityValue listed = access.copyAttribute(application, AXAttribute::windows, processKey);
    std::optional<std::vector<AccessibilityElement>> elements = listed.elements();
    // Without the main list there is nothing to supplement, so a reply of another type fails the
    // whole instance. The two reads further down are treated more leniently.
    if (!elements) {
        failControl(windowError(L10n::Message(QStringLiteral("读取窗口列表")), processKey,
                                L10n::Message(QStringLiteral("AXWindows 返回的类型不是窗口数组"))));
    }
    // Taken before anything is added, so that the log line can show the application's own count
    // beside the combined one.
    const std::size_t listedCount = elements->size();

    // With A and B listed, B as main and C as focused window, the result is A, B, C. If C is both
    // main and focused it is still added once, because the second pass compares against the list
    // that already holds it.
    for (const QString& attribute : {AXAttribute::mainWindow, AXAttribute::focusedWindow}) {
        try {
            std::optional<AccessibilityValue> value;
            const platform::AXError code = application->copyAttributeValue(attribute, value);
            // Having no main or focused window is an ordinary state, not a failed read, so these
            // two codes are passed over before the error check.
            if (code == AXErrorCode::noValue || code == AXErrorCode::attributeUnsupported) {
                continue;
            }
            access.controlError(code, processKey, L10n::text(readOperation(attribute)));
            if (!value) {
                continue;
            }
            // The type is checked before the value is used as a window; a mismatch raises a
            // control error that ends up in the handler below, like a failed read.
            if (value->typeID() != platform::AccessibilityTypeID::uiElement || !value->element()) {
                failControl(tracedWindowError(readOperation(attribute), processKey,
                                              L10n::message("预期 AXUIElement，实际类型=", value->typeID()),
                                              unansweredRequestWords()));
            }
            const AccessibilityElement window = value->element();
            const bool listedAlready = std::any_of(elements->begin(), elements->end(), [&](const AccessibilityElement& e) {
                return platform::elementsEqual(e, window);
            });
            if (!listedAlready) {
                elements->push_back(window);
            }
        } catch (const WorkspaceControlError& error) {
            logError(lcWorkspaceControl(), "supplemental window read pid=%1 attribute=%2 error=%3", processKey.pid,
                     attribute, debugText(error));
            // The error is held rather than thrown: the other attribute and the search of other
            // Spaces still go ahead, and the caller of this function receives the failure along
            // with the windows found.
            failure.hold(std::make_exception_ptr(error));
        }
    }

    // The discovery is given the elements collected so far, main and focused windows included. Its
    // results are appended without another comparison here, so it must not return windows that are
    // already in that list.
    const std::vector<AccessibilityElement> background = access.discoverBackgroundWindows(processKey, *elements, cancelled);
    elements->insert(elements->end(), background.begin(), background.end());
    logInfo(lcWorkspaceControl(), "window discovery app=%1 pid=%2 AXWindows=%3 combined=%4",
            processKey.application.rawValue, processKey.pid, listedCount, elements->size());
    return std::move(*elements);
}

// The window's title, document and accessibility identifier, read anew.
WorkspaceWindowMatch identityHints(WorkspaceWindowAccess& access, const WorkspaceWindow& window)
{
    // An attribute without a value leaves its hint empty, while a value that is not a string fails
    // the call. The order of the array matters: title, document and identifier are passed on by
    // position.
    const AccessibilityElement element = access.resolveElement(window.id);
    std::array<std::optional<QString>, 3> hints;
    const std::array<QString, 3> attributes{AXAttribute::title, AXAttribute::document, AXAttribute::identifier};
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const std::optional<AccessibilityValue> value = access.optionalAttribute(element, attributes[i], window.id);
        if (!value) {
            continue;
        }
        const QString* text = value->text();
        if (!text) {
            failControl(tracedWindowError(readOperation(attributes[i]), window.id,
                                          L10n::message("预期字符串，实际类型=", value->typeID()),
                                          unansweredRequestWords()));
        }
        hints[i] = *text;
    }
    return WorkspaceWindowMatch::normalizing(hints[0], hints[1], hints[2]);
}

} // namespace

// Gathers the running instances of the application, all of them when no pid is given, and runs the
// enumeration over them. The callbacks capture locals and parameters by reference, so they are
// valid only during this call.
std::vector<WorkspaceWindow> WorkspaceWindowAccess::windows(const WorkspaceApplication& application,
                                                            std::optional<std::int32_t> pid, bool requireComplete,
                                                            const CancellationProbe& cancelled)
{
    requireOnActor("windows");
    requireAccessibilityTrust(application);
    std::vector<WorkspaceWindowID> processKeys;
    for (const platform::RunningApplication& instance : environment_.workspace->runningApplications(application.rawValue)) {
        if (!pid || instance.processIdentifier == *pid) {
            // A process key is a window ID with token 0: it names the instance by pid and launch
            // date and stands for no particular window. It also serves as the ID in errors raised
            // while the instance is being listed.
            processKeys.push_back(
                WorkspaceWindowID{application, instance.processIdentifier, 0, instance.launchDate});
        }
    }

    WorkspaceWindowEnumeration enumeration;
    enumeration.elements = [&](const WorkspaceWindowID& processKey, WorkspaceListingFailure& failure) {
        return instanceWindowElements(*this, processKey, failure, cancelled);
    };
    enumeration.token = [&](const AccessibilityElement& element, const WorkspaceWindowID& processKey) {
        return windowID(element, application, processKey.pid);
    };
    enumeration.inspect = [&](const WorkspaceWindowID& id) { return inspect(id); };
    enumeration.confirmDisappearance = [&](const WorkspaceWindowID& id, std::exception_ptr failure) {
        return confirmDisappearance(id, std::move(failure));
    };
    enumeration.retainedTokens = [&](const WorkspaceWindowID& processKey, const std::unordered_set<std::int32_t>& seen) {
        return retainedTokens(processKey, seen);
    };
    return enumeration.run(processKeys, requireComplete);
}

// Returns null when the window is confirmed gone, a reopen-required error when it exists but is
// not ordered in, and otherwise the error it was given. The caller must pass a non-null exception,
// since rethrowing a null one is undefined.
std::exception_ptr WorkspaceWindowAccess::confirmDisappearance(const WorkspaceWindowID& id, std::exception_ptr error)
{
    requireOnActor("confirmDisappearance");
    std::optional<WorkspaceControlError> original;
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceControlError& control) {
        original = control;
    } catch (...) {
    }
    // Just this one code says that the reference itself is dead. A timeout or any other failure
    // tells nothing about the window, so it goes back unchanged.
    if (!original || original->rawAXError != AXErrorCode::invalidUIElement) {
        return error;
    }
    // The window server is asked by window number, so without a number remembered for this token
    // nothing can be confirmed.
    const auto known = lastExactWindowIDs_.find(id);
    if (known == lastExactWindowIDs_.end()) {
        return error;
    }
    const std::uint32_t number = known->second;
    const auto presence = environment_.spaceAccess.verifyExactWindow(number, id.pid, newReadBatch(environment_)).value;
    // A read that gave no answer is not evidence of absence, and neither is a result for the
    // number 0.
    if (!presence || number == 0) {
        return error;
    }
    // Absence from the window server together with the dead reference settles it. The record keeps
    // the original error and the number, and the token is then retired.
    if (std::holds_alternative<WorkspaceSpaceWindowPresence::Absent>(presence->value)) {
        confirmedDisappearances_.push_back(WorkspaceWindowDisappearance{
            id, number, *original,
            L10n::text(L10n::Message(
                QStringLiteral("AX 引用 invalidUIElement，CGWindowListCreateDescriptionFromArray 对精确窗口 ID 返回空记录")))});
        retire(id);
        return nullptr;
    }
    const auto* present = std::get_if<WorkspaceSpaceWindowPresence::Present>(&presence->value);
    // The owner is compared because the number alone does not show that the window still belongs
    // to this process.
    if (present && present->ownerPID == id.pid) {
        const std::optional<bool> orderedIn =
            environment_.spaceAccess.readOrderedInState(number, id.pid, newReadBatch(environment_)).value;
        // An empty optional does not equal false, so an unreadable state falls through to the
        // original error. Only a definite "not ordered in" turns into the reopen error.
        if (orderedIn == false) {
            return std::make_exception_ptr(WorkspaceWindowReopenRequired(*original, number));
        }
    }
    return error;
}

// Errs towards "not gone": a missing number, a failed read or an unusable list all give false.
// True needs a dead process, a window known to be closed, a confirmed disappearance, or absence
// from both the window server and the application's list.
bool WorkspaceWindowAccess::isWindowGone(const WorkspaceWindowID& id, std::optional<std::uint32_t> windowNumber,
                                         std::exception_ptr failure)
{
    requireOnActor("isWindowGone");
    // The tests run left to right, so the costlier confirmation is skipped when an earlier one
    // holds. When it does confirm, it has already recorded and retired the window. The check on
    // failure also keeps a null exception from reaching it.
    if (isProcessGone(id) || closedWindows_.contains(id) || (failure && confirmDisappearance(id, failure) == nullptr)) {
        return true;
    }
    // The number remembered for the token takes precedence over the one passed in, which serves
    // when none is remembered.
    if (const std::optional<std::uint32_t> known = lastExactWindowID(id)) {
        windowNumber = known;
    }
    if (!windowNumber || *windowNumber == 0) {
        return false;
    }
    // The window server first: a window it still lists, or a read that fails, is not gone.
    const auto presence = environment_.spaceAccess.verifyExactWindow(*windowNumber, id.pid, newReadBatch(environment_)).value;
    if (!presence || !std::holds_alternative<WorkspaceSpaceWindowPresence::Absent>(presence->value)) {
        return false;
    }
    // Then the application's own list, by element and by window-server number: whatever error
    // the window's read gave (a retired token, a busy element), a window listed nowhere is gone.
    std::vector<AccessibilityElement> listed;
    try {
        const AccessibilityElement application = environment_.accessibility->createApplication(id.pid);
        application->setMessagingTimeout(WorkspaceWindowTiming::elementMessagingTimeout);
        const std::optional<std::vector<AccessibilityElement>> elements =
            copyAttribute(application, AXAttribute::windows, id).elements();
        // A reply that is not an array cannot show that the window is missing from the list.
        if (!elements) {
            return false;
        }
        listed = *elements;
    } catch (const WorkspaceControlError&) {
        // An application that cannot be asked may still have the window. Exceptions of other types
        // are not caught here and reach the caller.
        return false;
    }
    // There may be no retained element, for example after the token was retired. The comparison by
    // element is then skipped and the number alone decides.
    const RetainedElement* entry = retained(id);
    for (const AccessibilityElement& element : listed) {
        if (entry && platform::elementsEqual(element, entry->element)) {
            return false;
        }
        const std::optional<std::uint32_t> number =
            environment_.spaceAccess.verifyAccessibilityWindow(element, id.pid, newReadBatch(environment_)).value;
        // windowNumber is set and nonzero at this point, so an element whose number could not be
        // read, an empty optional, never matches.
        if (number == windowNumber) {
            return false;
        }
    }
    logNotice(lcWorkspaceControl(), "window gone app=%1 pid=%2 token=%3 cgWindow=%4 listed=none",
              id.application.rawValue, id.pid, id.windowID, *windowNumber);
    // Unlike the path through confirmDisappearance(), this one retires the token without queuing a
    // disappearance record.
    retire(id);
    return true;
}

// Hands over the records of one process and forgets them: a second call for the same process
// returns nothing until new ones are confirmed. Records of other processes stay queued in their
// order.
std::vector<WorkspaceWindowDisappearance>
WorkspaceWindowAccess::confirmedDisappearances(const WorkspaceApplication& application, std::int32_t pid)
{
    requireOnActor("confirmedDisappearances");
    std::vector<WorkspaceWindowDisappearance> collected;
    std::vector<WorkspaceWindowDisappearance> others;
    for (WorkspaceWindowDisappearance& record : confirmedDisappearances_) {
        const bool matches = record.id.application == application && record.id.pid == pid;
        (matches ? collected : others).push_back(std::move(record));
    }
    // The loop has moved every record out of the member, so the remainder must be put back here or
    // it would be lost.
    confirmedDisappearances_ = std::move(others);
    return collected;
}

// Asks for a listing that need not be complete, then drops the windows that do not qualify for
// listing.
std::vector<WorkspaceWindow> WorkspaceWindowAccess::eligibleWindows(const WorkspaceApplication& application,
                                                                    std::optional<std::int32_t> pid,
                                                                    const CancellationProbe& cancelled)
{
    std::vector<WorkspaceWindow> listed = windows(application, pid, false, cancelled);
    std::erase_if(listed, [](const WorkspaceWindow& window) { return !window.listingEligibility().isEligible(); });
    return listed;
}

// Asks for a complete listing, unlike eligibleWindows(), and lets the caller choose between the
// member rule and the listing rule. A window that passes gets fresh identity hints before it is
// returned.
std::vector<WorkspaceWindow> WorkspaceWindowAccess::configurationWindows(const WorkspaceApplication& application,
                                                                         std::optional<std::int32_t> pid,
                                                                         bool useMemberRule,
                                                                         const CancellationProbe& cancelled)
{
    std::vector<WorkspaceWindow> kept = windows(application, pid, true, cancelled);
    std::erase_if(kept, [&](const WorkspaceWindow& window) {
        const WindowListingEligibility eligibility =
            useMemberRule ? window.memberEligibility() : window.listingEligibility();
        return !eligibility.isEligible();
    });
    // Runs after the filter, so no identity reads are spent on dropped windows. An error from one
    // of these reads leaves the function, and no partial list is returned.
    for (WorkspaceWindow& window : kept) {
        window.windowMatch = identityHints(*this, window);
        // For the three hints the log says whether each is present, not its text.
        logInfo(lcWorkspaceControl(),
                "configuration identity app=%1 pid=%2 token=%3 title=%4 document=%5 identifier=%6",
                application.rawValue, window.id.pid, window.id.windowID, window.windowMatch.title.has_value(),
                window.windowMatch.documentURL.has_value(), window.windowMatch.accessibilityIdentifier.has_value());
    }
    return kept;
}

} // namespace sorvan
