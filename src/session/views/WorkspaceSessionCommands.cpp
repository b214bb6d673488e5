#include "session/views/WorkspaceSessionController.h"

#include "foundation/CancellationError.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/ScreenMapping.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/views/WorkspaceMenuAction.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionSnapshotDragFlow.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceSurface.h"
#include "session/views/WorkspaceSurfaceGeometry.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/WorkspaceWindowAccess.h"
#include "views/Appearance.h"

#include <QAction>
#include <QMenu>
#include <QPalette>

#include <variant>

namespace sorvan {

namespace {

using WorkspaceSessionTasks::whileAlive;

// Where the Scene menu opens: this far left of the panel's right edge and below its top.
constexpr double workspaceMenuInsetX = 190;
constexpr double workspaceMenuInsetY = 44;
// The pane menu opens this far inside its header button's bottom left corner, so that it reads
// as the button's and starts on it.
constexpr double paneMenuOverlap = 4;

// An item of a session menu: its text looked up now, its enabling fixed now.
QAction* addItem(QMenu& menu, const QString& text, bool enabled,
                 const std::weak_ptr<WorkspaceSessionController>& weak,
                 std::function<void(WorkspaceSessionController&)> action)
{
    QAction* item = menu.addAction(text);
    item->setEnabled(enabled);
    if (action) {
        WorkspaceMenuAction::attach(*item, whileAlive(weak, std::move(action)));
        QObject::connect(item, &QAction::triggered, item, [weak, item] {
            if (const auto self = weak.lock())
                self->runMenu(*item);
        });
    }
    return item;
}

QMenu* newMenu()
{
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

// The shared palettes give every state the same text colour; an item that cannot be chosen
// (the pane menu's information line, a command that does not apply now) reads as such.
void greyDisabledItems(QMenu& menu)
{
    QPalette palette = menu.palette();
    const QColor secondary = views::secondaryColor(views::appearanceOf(palette));
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, secondary);
    menu.setPalette(palette);
}

QString menuText(const L10n::Message& message)
{
    return L10n::text(message);
}

// Shows `menu` at a point of the surface (origin at its bottom left); the session takes the
// mouse while it is open. The menu deletes itself once closed; without a surface it goes.
void popUpMenu(WorkspaceSessionController& session, QMenu* menu, const WorkspacePoint& at)
{
    if (!session.surface()) {
        delete menu;
        return;
    }
    if (session.panel()) {
        session.panel()->setIgnoresMouseEvents(false);
        session.panel()->orderFront();
        session.panel()->activateWindow();
    }
    const std::weak_ptr<WorkspaceSessionController> weak = session.weak_from_this();
    QObject::connect(menu, &QMenu::aboutToHide, menu,
                     whileAlive(weak, [](WorkspaceSessionController& self) { self.updateMousePassThrough(); }));
    greyDisabledItems(*menu);
    // Through the screen mapping: a panel hosted by the desktop's viewer has no place of its
    // own on the screen, only its frame on the desktop. The surface fills the panel.
    const WorkspaceRect frame = session.panel() ? session.panel()->frame() : session.layout().frame;
    const WorkspacePoint screenPoint{frame.minX() + at.x, frame.minY() + at.y};
    if (session.services().screenMapping)
        menu->popup(session.services().screenMapping->toQt(screenPoint).toPoint());
    else
        menu->popup(session.surface()->mapToGlobal(
            session.surface()->qtRect(WorkspaceRect{at, WorkspaceSize{0, 0}}).topLeft().toPoint()));
}

// A window taken out of the Scene comes to the front, over the panel, once the Scene's own
// presentation has ended: nothing of the Scene covers it. Not after a close or while
// another operation runs.
Task<void> bringTakenOutToFront(WorkspaceSessionController& session, WorkspaceWindowID window, std::uint64_t closes)
{
    co_await session.presentation().awaitEnd();
    if (session.operation().closedSince(closes) || session.operation().closing() || session.operation().busy()
        || !session.panel() || !session.windowAccess())
        co_return;
    // At the other windows' level, so that the window raised after it lies over it.
    session.panel()->setLevel(0);
    std::exception_ptr failure;
    try {
        co_await session.windowAccess()->raise(window, emptyCheckpoint());
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // It is out of the Scene either way; the person hears why it is not in front.
    if (failure)
        session.logError(failure);
}

Task<void> runDetach(WorkspaceSessionController& session, QUuid pane, WorkspaceWindow window, bool restore)
{
    const std::uint64_t closes = session.operation().ticket();
    co_await session.quiesceLiveMoves();
    std::exception_ptr failure;
    if (restore) {
        try {
            co_await session.windowAccess()->setFrame(window.id, window.bounds);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!co_await session.operation().stillOwns(closes, "detach"))
        co_return;
    if (failure) {
        // The window stays in its pane.
        session.logError(failure);
        session.finishOperation(closes);
        co_return;
    }
    // Also out of the group's minimised panes: a restore would otherwise ask for it forever.
    session.releasePane(pane);
    const std::vector<QUuid> remaining =
        session.layout().root ? session.layout().root->paneIDs() : std::vector<QUuid>{};
    session.selected() = remaining.empty() ? std::nullopt : std::optional<QUuid>(remaining.back());
    session.appliedLayout() = session.layout();
    co_await session.applyAndKeep(session.layout(), closes);
    session.finishOperation(closes);
    co_await bringTakenOutToFront(session, window.id, closes);
}

} // namespace

void WorkspaceSessionController::cancelCurrentOperation()
{
    // The rest of the press is no drag of the session's any more.
    services_.runLoopMode->setTracking(false);
    if (drags_.snapshotDrag()) {
        WorkspaceSessionSnapshotDragFlow::cancelSnapshotDrag(*this);
        return;
    }
    layoutQueue_.voidLiveMoves(*liveMoves());
    if (drags_.diagnostics())
        drags_.diagnostics()->close(WorkspaceDragCloseReason::cancelled);
    if (operation_.cancelLaunch())
        setStatus(QString(), false);
    if (const std::optional<DragStart> started = drags_.takeDragStart()) {
        // A divider or Scene drag changed the layout live: back to where it began, windows too.
        if (!std::holds_alternative<WorkspaceDrag::Pane>(started->mode.cases())) {
            layout_ = started->layout;
            requestLayout(false, std::nullopt);
        }
    }
    if (panels_.surface())
        panels_.surface()->dragging.reset();
    updateDropPreview();
    abandonDragIn();
    updateSurface();
}

// What the panel's commands can do now, from `busy`, the launch and the drags.
WorkspaceCommandAvailability WorkspaceSessionController::commandAvailability() const
{
    using Activity = WorkspaceCommandAvailability::Activity;
    const bool launching = operation_.launching();
    const Activity activity = !operation_.busy() ? Activity::idle
                              : launching        ? Activity::launching
                                                 : Activity::arranging;
    return WorkspaceCommandAvailability::of(activity, launching || drags_.dragStart() || drags_.snapshotDrag());
}

void WorkspaceSessionController::makePaneMenu(const QUuid& pane)
{
    const auto attached = members_.attachments().find(pane);
    if (operation_.busy() || attached == members_.attachments().end())
        return;
    selected_ = pane;
    const std::weak_ptr<WorkspaceSessionController> weak = weak_from_this();
    QMenu* menu = newMenu();
    addItem(*menu, menuText(L10n::message("在旁边添加应用…")), true, weak,
            [pane](WorkspaceSessionController& self) { self.openApplicationPicker(std::nullopt, pane); });
    menu->addSeparator();
    addItem(*menu, menuText(L10n::message("移出并恢复原来的位置")), true, weak,
            [pane](WorkspaceSessionController& self) { self.detachPane(pane, true); });
    addItem(*menu, menuText(L10n::message("移出并留在当前位置")), true, weak,
            [pane](WorkspaceSessionController& self) { self.detachPane(pane, false); });
    menu->addSeparator();
    // An information line, as it stands: the application's own name.
    addItem(*menu, attached->second.id.application.title, false, weak, nullptr);

    popUpMenu(*this, menu, paneMenuLocation(pane));
}

WorkspacePoint WorkspaceSessionController::paneMenuLocation(const QUuid& pane) const
{
    const std::optional<WorkspaceTile> tile = layout_.tile(pane);
    if (!tile)
        return {0, 0};
    const WorkspaceRect button = WorkspaceSurfaceGeometry::paneControlFrames(tile->frame, 0).menuButton;
    return {button.minX() + paneMenuOverlap, button.minY() + paneMenuOverlap};
}

WorkspacePoint WorkspaceSessionController::workspaceMenuLocation() const
{
    return {layout_.frame.width() - workspaceMenuInsetX, layout_.frame.height() - workspaceMenuInsetY};
}

// The Scene's menu near the panel's top right corner.
void WorkspaceSessionController::makeWorkspaceMenu()
{
    const std::weak_ptr<WorkspaceSessionController> weak = weak_from_this();
    const WorkspaceCommandAvailability can = commandAvailability();
    QMenu* menu = newMenu();
    // A command that cannot act now says why where the pointer rests on it.
    menu->setToolTipsVisible(true);
    const auto explain = [](QAction* item, const std::optional<L10n::Message>& reason) {
        if (!item->isEnabled() && reason)
            item->setToolTip(L10n::text(*reason));
    };
    explain(addItem(*menu, menuText(L10n::message("重新贴合")), can.change, weak,
                    [](WorkspaceSessionController& self) { self.refit(); }),
            can.busyReason);
    explain(addItem(*menu, menuText(L10n::message("取消当前操作")), can.cancel, weak,
                    [](WorkspaceSessionController& self) { self.cancelCurrentOperation(); }),
            can.cancelReason);
    explain(addItem(*menu, menuText(L10n::message("关闭 Scene…")), can.close, weak,
                    [](WorkspaceSessionController& self) { self.confirmClose(); }),
            can.busyReason);
    popUpMenu(*this, menu, workspaceMenuLocation());
}

void WorkspaceSessionController::runMenu(const QAction& item)
{
    if (const std::shared_ptr<const WorkspaceMenuAction> action = WorkspaceMenuAction::of(item); action && action->run)
        action->run();
}

void WorkspaceSessionController::detachPane(const QUuid& pane, bool restore)
{
    const auto attached = members_.attachments().find(pane);
    if (operation_.busy() || attached == members_.attachments().end())
        return;
    operation_.begin();
    updateSurface();
    operation_.track(spawn(
        services_.main.executor(),
        WorkspaceSessionTasks::keepingAlive(shared_from_this(), runDetach(*this, pane, attached->second, restore))));
}

void WorkspaceSessionController::refit()
{
    members_.resumeAll();
    if (operation_.busy())
        return;
    operation_.begin();
    updateSurface();
    operation_.track(
        spawn(services_.main.executor(), WorkspaceSessionTasks::keepingAlive(shared_from_this(), commitLayout(layout_))));
}

} // namespace sorvan
