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

const QString firstStep = QStringLiteral("AXRaise");
const QString secondStep = QStringLiteral("AXRaise after activation");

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
    [[noreturn]] void fail(const std::exception_ptr& error)
    {
        if (isCancellation(error)) {
            write(QStringLiteral("result=cancelled"));
            throw CancellationError();
        }
        try {
            std::rethrow_exception(error);
        } catch (const WorkspaceControlError& caught) {
            write(QStringLiteral("result=failed error=") + caught.errorDescription());
            // Not a permission error even when the cause was one: what reaches a person is
            // what to do, and where the log keeps the trace.
            const QString& title = op_.target.application.title;
            throw WorkspaceControlError(
                caught.operation, op_.target.application, op_.target.windowID,
                L10n::text(L10n::message("窗口没有来到最前面。请确认它仍在「", title, "」中打开，然后重试。（日志码：",
                                         op_.requestID, "）")),
                caught.rawAXError ? caught.rawAXError : lastRaiseCode_, false);
        } catch (...) {
            write(QStringLiteral("result=failed error=") + describeException(error, ExceptionRendering::reflecting));
            throw;
        }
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

    WorkspaceControlError verificationError(const WorkspaceWindowRaiseState& state) const
    {
        std::optional<std::int32_t> code = lastRaiseCode_;
        if (!code && state.focusReadCode != platform::AXErrorCode::success) {
            code = state.focusReadCode;
        }
        return WorkspaceControlError(L10n::text(L10n::Message(QStringLiteral("核验目标窗口置前"))), op_.target.application,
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
    run.fail(failure);
}

} // namespace sorvan
