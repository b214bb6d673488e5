#include "session/views/WorkspaceSessionController.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/Accessibility.h"
#include "platform/ApplicationOpenRequest.h"
#include "platform/SystemWorkspace.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionApplicationsFlow.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceSurface.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace sorvan {

namespace {

using namespace std::chrono_literals;
using WorkspaceSessionTasks::milliseconds;
using WorkspaceSessionTasks::whileAlive;

// Between two reads of a launched application's windows, and how many reads at the most.
constexpr auto launchPollInterval = 200ms;
constexpr int launchPollAttempts = 60;
// The same set of new windows read this many times more after its first read has settled.
constexpr int settledReads = 3;
// How long the system may take to answer the open request: as long as the window may take
// to show after it.
constexpr std::chrono::nanoseconds openAnswerBound = launchPollInterval * launchPollAttempts;

Task<std::vector<WorkspaceWindow>> eligibleWindows(const std::shared_ptr<WorkspaceWindowAccess>& access,
                                                   WorkspaceApplication application)
{
    auto read = [application = std::move(application)](WorkspaceWindowAccess& actor) {
        return actor.eligibleWindows(application, std::nullopt);
    };
    co_return co_await access->isolated(std::move(read));
}

// Opens the application and waits for the system's answer, for `bound` of `clock` at the
// most: false when none came by then. A cancellation ends the wait at once: an open that never
// answers must not hold a close or an Escape.
Task<bool> openApplication(std::shared_ptr<platform::SystemWorkspace> workspace, QUrl url, Clock& clock,
                           std::chrono::nanoseconds bound)
{
    using namespace asio::experimental::awaitable_operators;
    const auto request = platform::ApplicationOpenRequest::start(*workspace, url, platform::OpenConfiguration{});
    const auto first = co_await (request->answered() || clock.sleep(bound));
    if (first.index() != 0)
        co_return false;
    request->rethrowError();
    co_return true;
}

// A window for a new pane beside `beside`, on the side the attach chooses, as a drop on the
// middle of that pane asks.
std::optional<WorkspaceDrop> besideDrop(const std::optional<QUuid>& beside)
{
    if (!beside)
        return std::nullopt;
    return WorkspaceDrop{*beside, WorkspacePlacement::center};
}

// The picker's rule for a pane reserved for `saved`: another application is refused;
// otherwise the owner's rule decides.
std::optional<QString> pickerAdmissionReason(WorkspaceSessionController& session,
                                             const std::optional<WorkspaceApplication>& saved,
                                             const WorkspaceApplication& application)
{
    if (saved && saved->rawValue != application.rawValue)
        return L10n::text(L10n::message("此分区已保存 ", saved->title, "，请选择该应用的窗口"));
    if (session.hooks().memberAdmissionReason)
        return session.hooks().memberAdmissionReason(application);
    return std::nullopt;
}

// Whether the permission to control other applications is given; asks for it and says so
// in the status line when it is not.
bool ensureAccessibility(WorkspaceSessionController& session)
{
    const std::shared_ptr<platform::Accessibility>& accessibility = session.services().accessibility;
    if (!accessibility || accessibility->isProcessTrusted())
        return true;
    session.panels().showPermissionHint(
        L10n::text(L10n::message("请在系统设置 → 隐私与安全性 → 辅助功能中允许 Sorvan，再次添加窗口。")));
    accessibility->isProcessTrustedWithOptions(true);
    return false;
}

WorkspaceWindowIDSet attachedWindowIDs(WorkspaceSessionController& session)
{
    return session.members().windowIDs();
}

Task<void> awaitLaunchedWindow(WorkspaceSessionController& session, WorkspaceApplicationChoice choice,
                               std::optional<QUuid> pane, std::optional<QUuid> beside, std::uint64_t launch)
{
    const WorkspaceApplication application = choice.application;
    // Whoever cancelled the launch has cleaned up after it: after every wait, a cancelled or
    // replaced launch leaves the session as it finds it.
    const auto abandoned = [&session, launch]() -> Task<bool> {
        const bool cancelled = co_await isCancelled();
        co_return cancelled || !session.operation().isCurrentLaunch(launch);
    };
    const auto finish = [&session] { session.operation().finishLaunch(); };

    std::exception_ptr failure;
    try {
        const std::vector<WorkspaceWindow> existing = co_await eligibleWindows(session.windowAccess(), application);
        if (const bool gone = co_await abandoned(); gone)
            co_return;
        // A running application's window that no pane holds is the one to add: no new window
        // would come for it.
        const WorkspaceWindowIDSet held = attachedWindowIDs(session);
        const auto free = std::ranges::find_if(existing, [&held](const WorkspaceWindow& window) {
            return !window.unavailableReason && !held.contains(window.id);
        });
        if (free != existing.end()) {
            finish();
            session.setStatus(QString(), false);
            session.updateSurface();
            session.attachWindow(free->id, besideDrop(beside), std::nullopt, pane);
            co_return;
        }
        // Its windows are there but none can join (a fixed size, say): opening it brings no
        // other, so the person learns why at once instead of after the whole wait.
        const auto refused = std::ranges::find_if(existing, [&held](const WorkspaceWindow& window) {
            return window.unavailableReason && !held.contains(window.id);
        });
        if (refused != existing.end()) {
            finish();
            session.reportFailure(
                L10n::text(L10n::message(application.title, " 的窗口不能加入场景：", *refused->unavailableReason)));
            session.updateSurface();
            co_return;
        }
        WorkspaceWindowIDSet before;
        for (const WorkspaceWindow& window : existing)
            before.insert(window.id);
        std::exception_ptr openFailure;
        bool answered = false;
        logInfo(lcWorkspaceSession(), "launch: opening %1", application.rawValue);
        try {
            answered = co_await openApplication(session.services().workspace, choice.url, *session.services().clock,
                                                openAnswerBound);
        } catch (...) {
            openFailure = std::current_exception();
        }
        if (const bool gone = co_await abandoned(); gone)
            co_return;
        if (isCancellation(openFailure))
            std::rethrow_exception(openFailure);
        if (openFailure) {
            // In words, naming the application; the error's domain and number go to the log.
            finish();
            sorvan::logError(lcWorkspaceSession(), "launch: %1 could not be opened: %2", application.rawValue,
                             WorkspaceSessionErrorText::logged(openFailure));
            session.setStatus(L10n::text(L10n::message("无法打开「", application.title, "」：",
                                                       WorkspaceSessionErrorText::description(openFailure))),
                              true);
            session.updateSurface();
            co_return;
        }
        if (!answered) {
            finish();
            sorvan::logError(lcWorkspaceSession(), "launch: %1 did not answer the open request within %2 ms",
                             application.rawValue, milliseconds(openAnswerBound));
            session.setStatus(
                L10n::text(L10n::message(application.title,
                                         " 没有回应打开请求。它打开后，可把它的窗口拖入场景，或从“添加应用”选择。")),
                true);
            session.updateSurface();
            co_return;
        }

        WorkspaceWindowIDSet previous;
        int stable = 0;
        for (int attempt = 0;;) {
            co_await checkCancellation();
            const std::vector<WorkspaceWindow> windows = co_await eligibleWindows(session.windowAccess(), application);
            if (const bool gone = co_await abandoned(); gone)
                co_return;
            const WorkspaceWindowIDSet attached = attachedWindowIDs(session);
            std::vector<WorkspaceWindowID> candidates;
            WorkspaceWindowIDSet fresh;
            for (const WorkspaceWindow& window : windows) {
                if (!before.contains(window.id) && !attached.contains(window.id) && fresh.insert(window.id).second)
                    candidates.push_back(window.id);
            }
            stable = fresh.empty() ? 0 : (fresh == previous ? stable + 1 : 0);
            if (stable >= settledReads) {
                finish();
                // The attach or the picker says why it refuses, if it does; the launch is over.
                session.setStatus(QString(), false);
                session.updateSurface();
                if (candidates.size() == 1)
                    session.attachWindow(candidates.front(), besideDrop(beside), std::nullopt, pane);
                else
                    WorkspaceSessionApplicationsFlow::openApplicationPicker(session, pane, beside);
                co_return;
            }
            co_await session.services().clock->sleep(launchPollInterval);
            if (const bool gone = co_await abandoned(); gone)
                co_return;
            if (++attempt >= launchPollAttempts) {
                finish();
                session.setStatus(L10n::text(L10n::message(application.title, " 已打开；窗口出现后可拖入场景，或从“",
                                                           WorkspaceSurface::addApplicationText(), "”选择。")),
                                  false);
                session.updateSurface();
                co_return;
            }
            previous = std::move(fresh);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    const bool gone = co_await abandoned();
    if (gone || isCancellation(failure))
        co_return;
    finish();
    session.logError(failure);
    session.updateSurface();
}

} // namespace

namespace WorkspaceSessionApplicationsFlow {

void openApplicationPicker(WorkspaceSessionController& session, std::optional<QUuid> pane, std::optional<QUuid> beside)
{
    const WorkspaceSessionMembers& members = session.members();
    if (session.operation().busy() || !session.services().makePicker || !ensureAccessibility(session))
        return;
    if (pane && members.holds(*pane))
        return;
    session.abandonDragIn();
    if (const std::shared_ptr<WorkspaceApplicationPicking> previous = std::exchange(session.picker(), nullptr))
        previous->close();

    std::optional<QUuid> target = pane;
    if (!target && session.layout().root) {
        for (const QUuid& candidate : session.layout().root->paneIDs()) {
            if (members.isPaneEmpty(candidate)) {
                target = candidate;
                break;
            }
        }
    }
    std::optional<WorkspaceApplication> saved;
    if (target) {
        if (const auto found = members.savedApplications().find(*target); found != members.savedApplications().end())
            saved = found->second;
    }

    const std::weak_ptr<WorkspaceSessionController> weak = session.weak_from_this();
    WorkspaceAdmissionRule admission = [weak,
                                        saved](const WorkspaceApplication& application) -> std::optional<QString> {
        const auto self = weak.lock();
        return self ? pickerAdmissionReason(*self, saved, application) : std::nullopt;
    };
    std::shared_ptr<WorkspaceApplicationPicking> made =
        session.services().makePicker(session.windowAccess(), attachedWindowIDs(session), std::move(admission));
    if (!made)
        return;
    made->onChooseWindow =
        whileAlive(weak, [target, beside](WorkspaceSessionController& self, const WorkspaceWindow& window) {
            self.attachWindow(window.id, besideDrop(beside), std::nullopt, target);
        });
    made->onLaunch =
        whileAlive(weak, [target, beside](WorkspaceSessionController& self, const WorkspaceApplicationChoice& choice) {
            launchApplication(self, choice, target, beside);
        });
    session.picker() = made;
    if (session.panel())
        session.panel()->setLevel(0);
    made->present(session.layout().frame);
}

void launchApplication(WorkspaceSessionController& session, const WorkspaceApplicationChoice& choice,
                       std::optional<QUuid> pane, std::optional<QUuid> beside)
{
    if (session.operation().busy() || !session.services().workspace)
        return;
    const std::shared_ptr<WorkspaceSessionController> self = session.shared_from_this();
    session.operation().startLaunch(
        [&](std::uint64_t launch) {
            return spawn(
                session.services().main.executor(),
                WorkspaceSessionTasks::keepingAlive(self, awaitLaunchedWindow(session, choice, pane, beside, launch)));
        },
        choice.application);
    // With the task known: the panel offers what a launch leaves open (close, minimise, cancel).
    session.setStatus(L10n::text(L10n::message("正在启动 ", choice.application.title, "…")), false);
    session.updateSurface();
}

void reportLaunchStop(WorkspaceSessionController& session, LaunchStop reason)
{
    const std::optional<WorkspaceApplication>& application = session.operation().launchingApplication();
    if (!session.operation().launching() || !application)
        return;
    const QString& title = application->title;
    QString why;
    QString text;
    switch (reason) {
    case LaunchStop::cancelled:
        why = QStringLiteral("cancelled");
        text = L10n::text(L10n::message("已停止启动 ", title, "：你取消了它。需要时请再次从“",
                                        WorkspaceSurface::addApplicationText(), "”选择。"));
        break;
    case LaunchStop::minimised:
        why = QStringLiteral("minimised");
        text = L10n::text(L10n::message("已停止启动 ", title, "：Scene 已最小化。需要时请再次从“",
                                        WorkspaceSurface::addApplicationText(), "”选择。"));
        break;
    case LaunchStop::closed:
    case LaunchStop::quit:
        why = reason == LaunchStop::quit ? QStringLiteral("quit") : QStringLiteral("closed");
        text = L10n::text(L10n::message("已停止启动 ", title, "：Scene 已关闭。"));
        break;
    }
    logInfo(lcWorkspaceSession(), "launch stopped: %1 app=%2", why, application->rawValue);
    session.setStatus(text, false);
}

} // namespace WorkspaceSessionApplicationsFlow

} // namespace sorvan
