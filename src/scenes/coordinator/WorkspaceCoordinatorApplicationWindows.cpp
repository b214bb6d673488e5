// WorkspaceCoordinator: reading the windows of one member application.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "system/windows/records/WorkspaceControlError.h"
#include "system/windows/records/WorkspaceWindowReopenRequired.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace sorvan {

namespace {

// Why a preferred window cannot be a candidate; none when it can.
std::exception_ptr inspectedWindowProblem(const WorkspaceWindow& window, const WorkspaceWindowID& requested)
{
    // The ID is compared again because the caller adds this record under the ID it asked for. The
    // standard-window test matches the filter on the listed windows, so both routes into the
    // candidates obey the same rule.
    if (window.id != requested || !window.isStandard) {
        return std::make_exception_ptr(WorkspaceLifecycleError::memberUnavailable(
            L10n::text(L10n::Message(QStringLiteral("原窗口身份或类型变化，状态待核验")))));
    }
    const WindowListingEligibility eligibility = window.listingEligibility();
    // Stays null when the window is neither excluded nor unknown, which means it may be listed.
    // Unknown eligibility rejects the window just as exclusion does. The pointer refers into the
    // local eligibility value, so it must not outlive this function.
    const QString* reason = nullptr;
    if (const auto* excluded = std::get_if<WindowListingEligibility::Excluded>(&eligibility.cases())) {
        reason = &excluded->reason;
    } else if (const auto* unknown = std::get_if<WindowListingEligibility::Unknown>(&eligibility.cases())) {
        reason = &unknown->reason;
    }
    if (reason) {
        return std::make_exception_ptr(
            WorkspaceLifecycleError::memberUnavailable(L10n::text(L10n::message("原窗口当前不可列出：", *reason))));
    }
    return nullptr;
}

bool isReopenRequired(const std::exception_ptr& error)
{
    // Rethrowing is how the type inside an exception_ptr is tested. The pointer must not be null,
    // so call this only once a failure is known.
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceWindowReopenRequired&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

Task<PreparedWindows> WorkspaceCoordinator::prepareApplication(WorkspaceApplication application,
                                                               std::vector<WorkspaceWindowID> preferredWindowIDs,
                                                               bool discoverBackgroundDesktops)
{
    // The shared self keeps the coordinator alive until the body has run. The body moves its
    // captures out, so it can be run only once.
    auto body = [self = shared_from_this(), application = std::move(application),
                 preferredWindowIDs = std::move(preferredWindowIDs), discoverBackgroundDesktops]() mutable {
        return self->prepareApplicationOnMainActor(std::move(application), std::move(preferredWindowIDs),
                                                   discoverBackgroundDesktops);
    };
    return mainActor_.run(std::move(body));
}

Task<PreparedWindows> WorkspaceCoordinator::prepareApplicationOnMainActor(WorkspaceApplication application,
                                                                          std::vector<WorkspaceWindowID> preferredWindowIDs,
                                                                          bool discoverBackgroundDesktops)
{
    // Holds the coordinator alive across the suspensions below, whatever the caller does with its
    // own reference.
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    std::exception_ptr failure;
    std::vector<WorkspaceWindow> candidates;
    try {
        const std::vector<WorkspaceWindow> read =
            co_await windowAccess_->configurationWindows(application, std::nullopt, true);
        std::copy_if(read.begin(), read.end(), std::back_inserter(candidates),
                     [](const WorkspaceWindow& window) { return window.isStandard; });
        // Preferred windows absent from the list are checked one by one. With A listed and A, B, C
        // preferred, where B is closed and C passes inspection, B is forgotten and the result is
        // A, C. A repeated ID is skipped once its window has been added.
        for (const WorkspaceWindowID& preferred : preferredWindowIDs) {
            const bool listed = std::any_of(candidates.begin(), candidates.end(),
                                            [&](const WorkspaceWindow& window) { return window.id == preferred; });
            if (listed) {
                continue;
            }
            // These checks come before the inspection so that a window that has ended is dropped
            // quietly instead of failing the whole read.
            const bool processGone = co_await windowAccess_->isProcessGone(preferred);
            const auto closed = co_await windowAccess_->closedWindows();
            if (processGone || closed.count(preferred) != 0) {
                forgetWindowEverywhere(preferred);
                continue;
            }
            const WorkspaceWindow inspected = co_await windowAccess_->inspect(preferred);
            // One unusable preferred window fails the entire read, and the candidates gathered so
            // far are not returned.
            failure = inspectedWindowProblem(inspected, preferred);
            if (failure) {
                break;
            }
            candidates.push_back(inspected);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        // Cancellation leaves as an exception, so callers never mistake it for an unreadable
        // application.
        if (isCancellation(failure)) {
            throw CancellationError();
        }
        const QString detail = errorDetailText(failure);
        logError(lcWorkspaceApply(), "window read unconfirmed app=%1 detail=%2", application.rawValue,
                 errorLogText(failure));
        // No window list means the read was not confirmed, which differs from an empty list.
        PreparedWindows unread{std::nullopt, false, detail, isReopenRequired(failure)};
        unread.accessibilityNotAllowed = requiresAccessibilityPermission(failure);
        co_return unread;
    }
    // The wider search runs only when nothing was found. A returned reason makes the result
    // unread, while none falls through to the normal return.
    if (discoverBackgroundDesktops && candidates.empty()) {
        std::optional<QString> reason =
            co_await locationChecking_->discoverBackgroundDesktopWindows(application.rawValue, candidates);
        if (reason) {
            co_return PreparedWindows{std::nullopt, false, std::move(reason), false};
        }
    }
    // The list may be empty here, for example when every preferred window has closed.
    co_return PreparedWindows{std::move(candidates), false, std::nullopt, false};
}

void WorkspaceCoordinator::forgetWindowEverywhere(const WorkspaceWindowID& window)
{
    // Only the inner entries are erased, so the outer loop stays valid and a workspace keeps its
    // place even with no windows left. The removal stands even if a later preferred window fails
    // the read.
    for (auto& [workspaceID, windows] : selectedWindows_) {
        std::erase_if(windows, [&](const auto& entry) { return entry.second == window; });
    }
}

} // namespace sorvan
