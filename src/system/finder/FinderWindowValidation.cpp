/*
 * Confirms, before an action touches a window, that its process and its listing still fit the
 * identity it was found with. The process check comes first, then the ids are read, then the
 * window is counted among them. Enumeration errors and wrong counts are thrown as control failures
 * that carry the window and the operation.
 */
#include "system/finder/FinderWindowValidation.h"

#include "system/finder/FinderRunningProcessIDs.h"
#include "system/finder/FinderWindowControlFailure.h"

#include <algorithm>
#include <optional>

namespace sorvan {

Task<std::vector<std::int64_t>> finderWindowIDs(FinderWindowEnumerating& enumerator,
                                                FinderWindowPreviewIdentity identity,
                                                FinderWindowControlOperation operation)
{
    // The failure is copied out of the handler and translated after it. Exceptions of other types
    // are not caught and reach the caller unchanged.
    std::optional<FinderEnumerationFailure> failure;
    std::vector<std::int64_t> ids;
    try {
        ids = co_await enumerator.reconcileWindowIDs();
    } catch (const FinderEnumerationFailure& caught) {
        failure = caught;
    }
    if (failure) {
        throw FinderWindowControlFailure(identity.sourceWindowID, operation,
                                         FinderWindowControlFailureCause::Enumeration{std::move(*failure)});
    }
    co_return ids;
}

Task<std::vector<std::int64_t>> validateFinderWindow(const platform::SystemWorkspace& workspace,
                                                     FinderWindowEnumerating& enumerator,
                                                     FinderWindowPreviewIdentity identity,
                                                     FinderWindowControlOperation operation)
{
    // Nothing is returned here, so a mismatch can stop the action only by throwing, before any ids
    // are read.
    checkFinderProcess(workspace, identity, operation);
    std::vector<std::int64_t> ids = co_await finderWindowIDs(enumerator, identity, operation);
    // With ids 7, 9, 7 and source window 7 the count is 2, which is ambiguous, and the failure
    // carries that count.
    const auto occurrences = std::count(ids.begin(), ids.end(), identity.sourceWindowID);
    if (occurrences == 0) {
        throw FinderWindowControlFailure(identity.sourceWindowID, operation,
                                         FinderWindowControlFailureCause::SourceWindowMissing{});
    }
    if (occurrences > 1) {
        throw FinderWindowControlFailure(identity.sourceWindowID, operation,
                                         FinderWindowControlFailureCause::SourceWindowAmbiguous{occurrences});
    }
    co_return ids;
}

} // namespace sorvan
