#include "system/windows/WorkspaceWindowRaiseOperation.h"

#include "foundation/CancellationError.h"
#include "foundation/ExceptionDescription.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/AccessibilityElement.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <QStringList>

#include <optional>

namespace sorvan {

namespace {

// Each wait gives the application at most this many pauses (of 25 ms in the program).
constexpr int waitPauses = 20;

// The steps' names, for the trace only.
const QString firstStep = QStringLiteral("AXRaise");
const QString secondStep = QStringLiteral("AXRaise after activation");
const QString verificationStep = QStringLiteral("verification");

// One run: the trace and the last nonzero raise code, and the steps that write them.
class RaiseRun {
public:
    explicit RaiseRun(const WorkspaceWindowRaiseOperation& operation) : op_(operation) {}

    Task<void> steps()
    {
        co_await checkCancellation();
        WorkspaceWindowRaiseState state = co_await op_.readState();
        write(QStringLiteral("phase=initial ") + state.summary());
        if (showsTarget(state)) {
            write(QStringLiteral("result=alreadyPresented"));
            co_return;
        }

        co_await raiseStep(firstStep);
        state = co_await op_.readState();
        write(QStringLiteral("phase=afterRaise ") + state.summary());
        if (showsTarget(state)) {
            write(QStringLiteral("result=verified"));
            co_return;
        }
        // The application is in front but another of its windows has the focus: a second
        // raise may do, without activating anything. In front without any focused window, its
        // windows are all off show (on another Space): only an activation brings them.
        if (!showsApplication(state) || state.focusReadCode == platform::AXErrorCode::noValue) {
            co_await checkCancellation();
            const bool accepted = co_await op_.activate();
            // Acceptance proves nothing: the wait below reads the truth either way.
            write(QStringLiteral("phase=activate accepted=") + (accepted ? QStringLiteral("true") : QStringLiteral("false")));
            co_await checkCancellation();
            state = co_await op_.readState();
            int waited = 0;
            while (!showsApplication(state)) {
                co_await op_.pause();
                ++waited;
                if (waited == waitPauses) {
                    write(QStringLiteral("phase=afterActivation ") + state.summary());
                    write(QStringLiteral("phase=final ") + state.summary());
                    throw verificationError(state);
                }
                co_await checkCancellation();
                state = co_await op_.readState();
            }
            write(QStringLiteral("phase=afterActivation ") + state.summary());
            if (showsTarget(state)) {
                write(QStringLiteral("result=verified"));
                co_return;
            }
        }

        co_await raiseStep(secondStep);
        co_await checkCancellation();
        state = co_await op_.readState();
        int waited = 0;
        while (!showsTarget(state)) {
            co_await op_.pause();
            ++waited;
            if (waited == waitPauses) {
                write(QStringLiteral("phase=final ") + state.summary());
                throw verificationError(state);
            }
            co_await checkCancellation();
            state = co_await op_.readState();
        }
        write(QStringLiteral("phase=final ") + state.summary());
        write(QStringLiteral("result=verified"));
    }

    // Every failure leaves the same way: traced, then rethrown as the caller needs it.
    Task<void> fail(std::exception_ptr error)
    {
        if (isCancellation(error)) {
            write(QStringLiteral("result=cancelled"));
            throw CancellationError();
        }
        std::optional<WorkspaceControlError> control;
        try {
            std::rethrow_exception(error);
        } catch (const WorkspaceControlError& caught) {
            control = caught;
        } catch (...) {
            write(QStringLiteral("result=failed error=") + describeException(error, ExceptionRendering::reflecting));
            throw;
        }
        // The words are the cause's own, with its way out; the trace stays in the log, found
        // by the request, which only the log's form names. Not a permission error even when
        // the cause was one: the text itself says where to grant it.
        QString words;
        if (control->requiresAccessibilityPermission) {
            words = L10n::text(L10n::message("窗口没有来到最前面：Sorvan 没有辅助功能权限。",
                                             control->shownDetail.isEmpty() ? control->detail : control->shownDetail,
                                             "。"));
        } else {
            const WorkspaceWindowRaiseOperation::Presence presence = co_await readPresence();
            words = presenceText(presence);
        }
        write(QStringLiteral("result=failed error=") + control->errorDescription());
        WorkspaceControlError failed(WorkspaceWindowRaiseOperation::operationName(), op_.target.application,
                                     op_.target.windowID,
                                     words + QStringLiteral(" request=") + op_.requestID,
                                     control->rawAXError ? control->rawAXError : lastRaiseCode_, false);
        failed.shownDetail = words;
        throw failed;
    }

private:
    bool showsApplication(const WorkspaceWindowRaiseState& state) const
    {
        return state.foregroundPID == op_.target.pid;
    }

    bool showsTarget(const WorkspaceWindowRaiseState& state) const
    {
        return showsApplication(state) && state.focusedToken == op_.target.windowID
            && state.focusReadCode == platform::AXErrorCode::success;
    }

    Task<void> raiseStep(const QString& name)
    {
        co_await checkCancellation();
        const std::int32_t code = co_await op_.performRaise();
        write(QStringLiteral("phase=") + name + QStringLiteral(" AXError=") + QString::number(code));
        if (code == platform::AXErrorCode::success) {
            co_return;
        }
        lastRaiseCode_ = code;
        // An application without the raise attribute may still come forward through activation.
        if (code == platform::AXErrorCode::attributeUnsupported) {
            co_return;
        }
        throw WorkspaceControlError(name, op_.target.application, op_.target.windowID,
                                    QStringLiteral("AXError=") + QString::number(code), code, false);
    }

    // Whether the target is still there; a read that fails proves nothing, so the target counts
    // as present, except that the run's own cancellation still ends it as cancelled.
    Task<WorkspaceWindowRaiseOperation::Presence> readPresence()
    {
        using Presence = WorkspaceWindowRaiseOperation::Presence;
        if (!op_.readPresence) {
            co_return Presence::present;
        }
        std::exception_ptr failure;
        try {
            co_return co_await op_.readPresence();
        } catch (...) {
            failure = std::current_exception();
        }
        if (isCancellation(failure)) {
            write(QStringLiteral("result=cancelled"));
            throw CancellationError();
        }
        write(QStringLiteral("presence unread error=") + describeException(failure, ExceptionRendering::reflecting));
        co_return Presence::present;
    }

    QString presenceText(WorkspaceWindowRaiseOperation::Presence presence) const
    {
        using Presence = WorkspaceWindowRaiseOperation::Presence;
        const QString& title = op_.target.application.title;
        switch (presence) {
        case Presence::windowClosed:
            return L10n::text(L10n::message("窗口没有来到最前面：它已在「", title, "」中关闭。"));
        case Presence::applicationQuit:
            return L10n::text(L10n::message("窗口没有来到最前面：「", title, "」已退出。"));
        case Presence::present:
            break;
        }
        return L10n::text(L10n::message("窗口没有来到最前面。请确认它仍在「", title, "」中打开，然后重试。"));
    }

    WorkspaceControlError verificationError(const WorkspaceWindowRaiseState& state) const
    {
        std::optional<std::int32_t> code = lastRaiseCode_;
        if (!code && state.focusReadCode != platform::AXErrorCode::success) {
            code = state.focusReadCode;
        }
        return WorkspaceControlError(verificationStep, op_.target.application,
                                     op_.target.windowID,
                                     L10n::text(L10n::message("预期 PID=", op_.target.pid, "、token=",
                                                              op_.target.windowID, "；", state.summary())),
                                     code, false);
    }

    void write(const QString& line)
    {
        trace_.append(line);
        op_.record(line);
    }

    const WorkspaceWindowRaiseOperation& op_;
    QStringList trace_;
    std::optional<std::int32_t> lastRaiseCode_;
};

} // namespace

QString WorkspaceWindowRaiseOperation::operationName()
{
    return L10n::text(L10n::Message(QStringLiteral("将窗口移到最前面")));
}

Task<void> WorkspaceWindowRaiseOperation::run() const
{
    RaiseRun run(*this);
    std::exception_ptr failure;
    try {
        co_await run.steps();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await run.fail(failure);
}

} // namespace sorvan
