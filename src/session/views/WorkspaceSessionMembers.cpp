/*
 * Tracks which window sits in which pane, with the window map and its side records all keyed by
 * pane. Joining goes through one admission check, and leaving erases the window and its side
 * records together; the saved applications are held apart and outlive both.
 */
#include "session/views/WorkspaceSessionMembers.h"

#include <algorithm>
#include <utility>

namespace sorvan {

const WorkspaceWindow* WorkspaceSessionMembers::window(const QUuid& pane) const
{
    const auto attached = attachments_.find(pane);
    return attached == attachments_.end() ? nullptr : &attached->second;
}

std::optional<QUuid> WorkspaceSessionMembers::paneOf(const WorkspaceWindowID& window) const
{
    // The map is keyed by pane, so this is a scan; attach() keeps a window in one pane at most, so
    // the first match is the only one.
    const auto member = std::ranges::find_if(attachments_, [&](const auto& entry) { return entry.second.id == window; });
    if (member == attachments_.end())
        return std::nullopt;
    return member->first;
}

WorkspaceWindowIDSet WorkspaceSessionMembers::windowIDs() const
{
    WorkspaceWindowIDSet ids;
    for (const auto& [pane, window] : attachments_)
        ids.insert(window.id);
    return ids;
}

bool WorkspaceSessionMembers::admits(const WorkspaceWindowID& window, const std::optional<QUuid>& pane) const
{
    return !paneOf(window) && !(pane && holds(*pane));
}

bool WorkspaceSessionMembers::attach(const QUuid& pane, WorkspaceWindow window)
{
    if (!admits(window.id, pane))
        return false;
    // The pane holds no window here, but bounds or a suspension can be set on a pane without one;
    // left in place they would apply to the new window.
    release(pane);
    attachments_.emplace(pane, std::move(window));
    return true;
}

// The saved application stays, so a released pane may still count as not empty in isPaneEmpty().
void WorkspaceSessionMembers::release(const QUuid& pane)
{
    attachments_.erase(pane);
    actualBounds_.erase(pane);
    heldBounds_.erase(pane);
    minimizedByGroup_.erase(pane);
    suspended_.erase(pane);
}

void WorkspaceSessionMembers::clear()
{
    attachments_.clear();
    actualBounds_.clear();
    heldBounds_.clear();
    minimizedByGroup_.clear();
    suspended_.clear();
}

void WorkspaceSessionMembers::saveApplication(const QUuid& pane, WorkspaceApplication application)
{
    savedApplications_.insert_or_assign(pane, std::move(application));
}

bool WorkspaceSessionMembers::isPaneEmpty(const QUuid& pane) const
{
    return !holds(pane) && !savedApplications_.contains(pane);
}

bool WorkspaceSessionMembers::acceptsApplication(const QUuid& pane, const QString& bundleIdentifier) const
{
    if (holds(pane))
        return false;
    const auto saved = savedApplications_.find(pane);
    return saved == savedApplications_.end() || saved->second.rawValue == bundleIdentifier;
}

} // namespace sorvan
