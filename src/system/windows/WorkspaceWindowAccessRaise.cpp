#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/CancellationError.h"
#include "foundation/ExceptionDescription.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowRaiseOperation.h"
#include "system/windows/WorkspaceWindowTiming.h"

#include <QStringList>
#include <QUuid>

#include <variant>

namespace sorvan {

using platform::AccessibilityElement;
using platform::AccessibilityValue;
using platform::AXError;
namespace AXErrorCode = platform::AXErrorCode;

namespace {

QString durationText(double seconds)
{
    return QString::number(seconds) + QStringLiteral(" seconds");
}

QString actionNamesText(AXError code, const std::vector<QString>& names)
{
    if (code != AXErrorCode::success) {
        return QStringLiteral("nil");
    }
    QStringList quoted;
    for (const QString& name : names) {
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    }
    return QStringLiteral("Optional([") + quoted.join(QStringLiteral(", ")) + QStringLiteral("])");
}

// One raise action on the window; the result code, nonzero ones logged with the actions the
// window offers.
AXError performRaise(WorkspaceWindowAccess& access, const WorkspaceWindowID& window, const QString& requestID)
{
    const AccessibilityElement element = access.resolveElement(window);
    const AXError code = element->performAction(platform::AXAction::raise);
    if (code != AXErrorCode::success) {
        // Only for the log: what the window offers tells a refused raise from a missing one.
        std::vector<QString> names;
        const AXError namesCode = element->copyActionNames(names);
        logError(lcWorkspaceControl(), "raise capabilities request=%1 AXError=%2 actionsReadAXError=%3 actions=%4",
                 requestID, code, namesCode, actionNamesText(namesCode, names));
    }
    return code;
}

// Runs on the main actor: asks the window's process to come to the front; the system's
// acceptance, false when the process no longer runs.
bool activateOwningApplication(platform::SystemWorkspace& workspace, const WorkspaceWindowID& window)
{
    for (const platform::RunningApplication& app : workspace.runningApplications(window.application.rawValue)) {
        if (app.processIdentifier == window.pid) {
            return workspace.activate(app.processIdentifier);
        }
    }
    return false;
}

// The checkpoint on the main actor, then one raise on the actor.
Task<std::int32_t> raiseStep(std::shared_ptr<WorkspaceWindowAccess> access, WorkspaceWindowID window,
                             WorkspaceCheckpoint checkpoint, QString requestID)
{
    co_await access->environment().mainExecutor.run(std::move(checkpoint));
    co_await checkCancellation();
    auto body = [window = std::move(window), requestID = std::move(requestID)](WorkspaceWindowAccess& a) {
        return performRaise(a, window, requestID);
    };
    co_return co_await access->isolated(std::move(body));
}

// The checkpoint, a check on the actor that the window is still there, then the activation
// on the main actor.
Task<bool> activationStep(std::shared_ptr<WorkspaceWindowAccess> access, WorkspaceWindowID window,
                          WorkspaceCheckpoint checkpoint)
{
    co_await access->environment().mainExecutor.run(std::move(checkpoint));
    co_await checkCancellation();
    auto validity = [window](WorkspaceWindowAccess& a) {
        a.resolveElement(window);
        return 0;
    };
    co_await access->isolated(std::move(validity));
    auto activate = [workspace = access->environment().workspace, window] {
        return activateOwningApplication(*workspace, window);
    };
    co_return co_await access->environment().mainExecutor.run(std::move(activate));
}

// On the actor: whether a failed raise's target is still there. Its process instance ended:
// the application quit. Sorvan closed the window, or the window server no longer lists its
// number: the window was closed. Anything else, unread included, counts as present.
WorkspaceWindowRaiseOperation::Presence targetPresence(WorkspaceWindowAccess& access, const WorkspaceWindowID& window)
{
    using Presence = WorkspaceWindowRaiseOperation::Presence;
    if (access.isProcessGone(window)) {
        return Presence::applicationQuit;
    }
    if (access.closedWindows().contains(window)) {
        return Presence::windowClosed;
    }
    const std::optional<std::uint32_t> number = access.lastExactWindowID(window);
    if (!number) {
        return Presence::present;
    }
    const WorkspaceWindowAccessEnvironment& environment = access.environment();
    const std::optional<WorkspaceSpaceWindowPresence> listed =
        environment.spaceAccess.verifyExactWindow(*number, window.pid, newReadBatch(environment)).value;
    const bool absent = listed && std::holds_alternative<WorkspaceSpaceWindowPresence::Absent>(listed->value);
    return absent ? Presence::windowClosed : Presence::present;
}

// A failure on the way to the raise (finding the window, restoring it, showing its
// application) named as the raise the person asked for; the step moves into the log's form.
WorkspaceControlError namedAsRaise(const WorkspaceControlError& error)
{
    const QString raising = WorkspaceWindowRaiseOperation::operationName();
    if (error.operation == raising) {
        return error;
    }
    WorkspaceControlError named = error;
    named.operation = raising;
    named.detail = L10n::text(L10n::message(error.operation, "：", error.detail));
    named.shownDetail = error.shownDetail.isEmpty() ? error.detail : error.shownDetail;
    return named;
}

} // namespace

Task<void> WorkspaceWindowAccess::raise(WorkspaceWindowID window, WorkspaceCheckpoint checkpoint)
{
    return onActor([self = shared_from_this(), window = std::move(window), checkpoint = std::move(checkpoint)]() mutable {
        return raiseOnActor(*self, std::move(window), std::move(checkpoint));
    });
}

Task<void> WorkspaceWindowAccess::raise(AccessibilityWindowIdentity identity)
{
    return onActor([self = shared_from_this(), identity = std::move(identity)]() mutable -> Task<void> {
        try {
            // Resolved on the actor, so no other operation can drop the token in between.
            WorkspaceWindowID window = self->retainedElement(identity);
            // A minimised window, or one of a hidden application, cannot take the focus: it is
            // shown first, as a person's click on it in the Dock would.
            co_await preparePresentationOnActor(*self, window, emptyCheckpoint());
            co_await raiseOnActor(*self, std::move(window), emptyCheckpoint());
        } catch (const WorkspaceControlError& error) {
            throw namedAsRaise(error);
        }
    });
}

Task<void> raiseOnActor(WorkspaceWindowAccess& access, WorkspaceWindowID window, WorkspaceCheckpoint checkpoint)
{
    const QString requestID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::shared_ptr<Clock> clock = access.environment().clock;
    const double start = clock->uptime();
    logNotice(lcWorkspaceControl(), "raise begin request=%1 app=%2 pid=%3 token=%4", requestID,
              window.application.rawValue, window.pid, window.windowID);

    const std::shared_ptr<WorkspaceWindowAccess> self = access.shared_from_this();
    WorkspaceWindowRaiseOperation operation;
    operation.target = window;
    operation.requestID = requestID;
    operation.readState = [self, window] { return self->readRaiseState(window); };
    operation.performRaise = [self, window, checkpoint, requestID] { return raiseStep(self, window, checkpoint, requestID); };
    operation.activate = [self, window, checkpoint] { return activationStep(self, window, checkpoint); };
    operation.record = [requestID](const QString& line) {
        logNotice(lcWorkspaceControl(), "raise request=%1 %2", requestID, line);
    };
    operation.pause = [clock] { return clock->sleep(WorkspaceWindowTiming::stepPause); };
    operation.readPresence = [self, window] {
        return self->isolated([window](WorkspaceWindowAccess& a) { return targetPresence(a, window); });
    };

    std::exception_ptr failure;
    try {
        co_await operation.run();
    } catch (...) {
        failure = std::current_exception();
    }
    const QString elapsed = durationText(clock->uptime() - start);
    if (!failure) {
        logNotice(lcWorkspaceControl(), "raise complete request=%1 elapsed=%2", requestID, elapsed);
        co_return;
    }
    logError(lcWorkspaceControl(), "raise failed request=%1 elapsed=%2 error=%3", requestID, elapsed,
             describeException(failure, ExceptionRendering::description,
                               [](const Error& error) { return loggedDescription(error); }));
    std::rethrow_exception(failure);
}

Task<WorkspaceWindowRaiseState> WorkspaceWindowAccess::readRaiseState(WorkspaceWindowID window)
{
    return onActor([self = shared_from_this(), window = std::move(window)]() mutable -> Task<WorkspaceWindowRaiseState> {
        self->resolveElement(window);
        WorkspaceWindowRaiseState state;
        {
            const AccessibilityElement application = self->environment_.accessibility->createApplication(window.pid);
            application->setMessagingTimeout(WorkspaceWindowTiming::focusMessagingTimeout);
            std::optional<AccessibilityValue> focused;
            // A failed read is no error: its code keeps the state from showing the target.
            state.focusReadCode = application->copyAttributeValue(platform::AXAttribute::focusedWindow, focused);
            if (focused) {
                const std::optional<WorkspaceWindowID> token = self->retainedToken(window.pid, focused->element());
                state.focusedToken = token ? std::optional<std::int32_t>(token->windowID) : std::nullopt;
            }
        }
        auto frontmost = [workspace = self->environment_.workspace]() -> std::optional<std::int32_t> {
            const std::optional<platform::RunningApplication> app = workspace->frontmostApplication();
            return app ? std::optional<std::int32_t>(app->processIdentifier) : std::nullopt;
        };
        state.foregroundPID = co_await self->environment_.mainExecutor.run(std::move(frontmost));
        // Other operations may have run meanwhile; the window must still be there.
        self->resolveElement(window);
        co_return state;
    });
}

} // namespace sorvan
