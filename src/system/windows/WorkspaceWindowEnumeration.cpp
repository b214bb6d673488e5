/*
 * Lists the windows of several process instances through injected reads and decides whether a
 * failure ends the listing. For each instance, run inspects the tokens its elements yield, then
 * the retained tokens missing from that set. Failures of single windows go into one
 * WorkspaceListingFailure shared by the whole run, which is judged only after the last instance.
 */
#include "system/windows/WorkspaceWindowEnumeration.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "system/windows/records/WorkspaceControlError.h"
#include "system/windows/records/WorkspaceWindowReopenRequired.h"

namespace sorvan {

namespace {

// The type behind an exception_ptr shows only when it is rethrown. The pointer must not be null,
// which hold ensures by testing held_ first.
bool isReopenRequired(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const WorkspaceWindowReopenRequired&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void WorkspaceListingFailure::hold(std::exception_ptr failure)
{
    // Null, the answer for a confirmed disappearance, changes nothing. A reopen request, then
    // failure A, then failure B leaves A held.
    if (failure && (!held_ || isReopenRequired(held_))) {
        held_ = std::move(failure);
    }
}

std::vector<WorkspaceWindow> WorkspaceWindowEnumeration::run(const std::vector<WorkspaceWindowID>& processKeys,
                                                             bool requireComplete) const
{
    std::vector<WorkspaceWindow> result;
    WorkspaceListingFailure failure;
    const auto list = [&](const WorkspaceWindowID& id, const char* logFormat) {
        try {
            result.push_back(inspect(id));
        } catch (const Error& error) {
            const QString description = loggedDescription(error);
            failure.hold(confirmDisappearance(id, std::current_exception()));
            logError(lcWorkspaceControl(), logFormat, id.pid, id.windowID, description);
        }
    };

    for (const WorkspaceWindowID& processKey : processKeys) {
        // Fresh for each instance, because only windowID is compared.
        std::unordered_set<std::int32_t> seen;
        for (const platform::AccessibilityElement& element : elements(processKey, failure)) {
            const WorkspaceWindowID id = token(element, processKey);
            // Two elements may stand for one token (a rebound element, an equal supplemental one).
            if (seen.insert(id.windowID).second) {
                list(id, "enumerate skipped pid=%1 token=%2: %3");
            }
        }
        // Tokens of this instance that no list showed: the window may still be there, or gone.
        for (const WorkspaceWindowID& id : retainedTokens(processKey, seen)) {
            list(id, "retained window recheck pid=%1 token=%2: %3");
        }
    }

    // With three windows listed and one failed, the three are returned unless requireComplete is
    // set.
    if (failure.held() && (requireComplete || result.empty())) {
        std::rethrow_exception(failure.held());
    }
    return result;
}

} // namespace sorvan
