#pragma once

#include "foundation/Geometry.h"
#include "session/views/WorkspaceSessionMovedOut.h"
#include "session/views/WorkspaceApplicationPicking.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindow.h"

#include <QString>
#include <QUuid>

#include <cstddef>
#include <map>
#include <optional>
#include <set>

namespace sorvan {

// The members of one live Scene: the window attached to each pane, the frame the window server
// last reported for it (its coordinates: origin at the top left, y down), the panes whose
// window is left alone until a re-fit (suspended), the panes whose window the group minimised,
// the application saved for a pane, and the windows that left the Scene while the status line
// tells of them.
//
// Keeps the rule that a pane holds at most one window and a window lies in at most one pane
// (admits()), and that a pane letting its window go forgets every record of it at once.
class WorkspaceSessionMembers {
public:
    const std::map<QUuid, WorkspaceWindow>& attachments() const { return attachments_; }
    bool empty() const { return attachments_.empty(); }
    std::size_t size() const { return attachments_.size(); }
    bool holds(const QUuid& pane) const { return attachments_.contains(pane); }
    // The pane's window; null for a pane without one.
    const WorkspaceWindow* window(const QUuid& pane) const;
    // The pane holding `window`; none when no pane does.
    std::optional<QUuid> paneOf(const WorkspaceWindowID& window) const;
    WorkspaceWindowIDSet windowIDs() const;
    // Whether `window` may join the Scene, into `pane` when one is named: it lies in no pane
    // yet, and the pane holds no window.
    bool admits(const WorkspaceWindowID& window, const std::optional<QUuid>& pane) const;

    // The window joins `pane` when admits() lets it, with no record the pane kept from before;
    // false, changing nothing, when it does not.
    bool attach(const QUuid& pane, WorkspaceWindow window);
    // The pane holds no window any more: every record of it goes.
    void release(const QUuid& pane);
    // Every pane's window and record go; the saved applications and the moved-out account stay.
    void clear();

    // The window server's frame of each pane's window, as last read back.
    const std::map<QUuid, WorkspaceRect>& actualBounds() const { return actualBounds_; }
    void setActualBounds(const QUuid& pane, const WorkspaceRect& frame) { actualBounds_.insert_or_assign(pane, frame); }
    void forgetActualBounds(const QUuid& pane) { actualBounds_.erase(pane); }

    // Where the window server shows each pane's window while a mouse button is held (a person
    // may be dragging it by its title bar): what the pane shows of it, until the button is up.
    const std::map<QUuid, WorkspaceRect>& heldBounds() const { return heldBounds_; }
    void setHeldBounds(std::map<QUuid, WorkspaceRect> frames) { heldBounds_ = std::move(frames); }

    // Panes whose window a failed move left where it is, until the user re-fits the Scene.
    const std::set<QUuid>& suspended() const { return suspended_; }
    bool isSuspended(const QUuid& pane) const { return suspended_.contains(pane); }
    void suspend(const QUuid& pane) { suspended_.insert(pane); }
    void resumeAll() { suspended_.clear(); }

    // Panes whose window the group minimise minimised, for the group's restore.
    const std::set<QUuid>& minimizedByGroup() const { return minimizedByGroup_; }
    void markMinimizedByGroup(const QUuid& pane) { minimizedByGroup_.insert(pane); }
    void unmarkMinimizedByGroup(const QUuid& pane) { minimizedByGroup_.erase(pane); }

    // The application saved for a pane: its window goes there when it joins.
    const std::map<QUuid, WorkspaceApplication>& savedApplications() const { return savedApplications_; }
    void saveApplication(const QUuid& pane, WorkspaceApplication application);
    // The pane holds neither a window nor a saved application.
    bool isPaneEmpty(const QUuid& pane) const;
    // The pane holds no window and is saved for no application other than `bundleIdentifier`.
    bool acceptsApplication(const QUuid& pane, const QString& bundleIdentifier) const;

    // The member windows that left, which the status line tells of; kept past the release of
    // their panes, until a line of another kind replaces that one.
    WorkspaceSessionMovedOut& movedOut() { return movedOut_; }

private:
    std::map<QUuid, WorkspaceWindow> attachments_;
    std::map<QUuid, WorkspaceRect> actualBounds_;
    std::map<QUuid, WorkspaceRect> heldBounds_;
    std::set<QUuid> suspended_;
    std::set<QUuid> minimizedByGroup_;
    std::map<QUuid, WorkspaceApplication> savedApplications_;
    WorkspaceSessionMovedOut movedOut_;
};

} // namespace sorvan
