#pragma once

#include "platform/AccessibilityElement.h"
#include "system/windows/records/WorkspaceWindow.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <unordered_set>
#include <vector>

namespace sorvan {

// Of the failures met while listing windows, the one the listing ends with: a held reopen
// request (WorkspaceWindowReopenRequired) gives way to any later failure, because an
// incomplete list says more than one window that needs its application; any other held
// failure stays.
class WorkspaceListingFailure {
public:
    void hold(std::exception_ptr failure);
    const std::exception_ptr& held() const { return held_; }

private:
    std::exception_ptr held_;
};

// The order and the verdict of a window listing, apart from the system. For each process
// instance (by its process key, token 0) in the order given: its window elements, each
// element's token (two elements of one token are listed once), each token inspected; then
// the instance's retained tokens that no element showed, inspected again. A window whose
// inspection fails is left out: a confirmed disappearance says nothing more, any other
// failure is held. The held failure ends the listing when it must be complete or listed
// nothing. Every read is an injected operation; all run synchronously on the window-control
// actor.
struct WorkspaceWindowEnumeration {
    // The elements of one instance. A failure of the instance's list throws; a failure of a
    // supplemental read is held in `failure` and the elements found are returned.
    std::function<std::vector<platform::AccessibilityElement>(const WorkspaceWindowID& processKey,
                                                              WorkspaceListingFailure& failure)>
        elements;
    std::function<WorkspaceWindowID(const platform::AccessibilityElement& element, const WorkspaceWindowID& processKey)>
        token;
    std::function<WorkspaceWindow(const WorkspaceWindowID& id)> inspect;
    // Null when the window is confirmed gone, otherwise the failure to hold.
    std::function<std::exception_ptr(const WorkspaceWindowID& id, std::exception_ptr failure)> confirmDisappearance;
    // The instance's retained tokens that are not in `seen`.
    std::function<std::vector<WorkspaceWindowID>(const WorkspaceWindowID& processKey,
                                                 const std::unordered_set<std::int32_t>& seen)>
        retainedTokens;

    // Throws the held failure, or the first failure of `elements` or `token`, unchanged.
    std::vector<WorkspaceWindow> run(const std::vector<WorkspaceWindowID>& processKeys, bool requireComplete) const;
};

} // namespace sorvan
