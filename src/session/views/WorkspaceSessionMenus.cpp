#include "session/views/WorkspaceSessionMenus.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/ScreenMapping.h"
#include "session/views/WorkspaceMenuAction.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionApplicationsFlow.h"
#include "session/views/WorkspaceSessionController.h"
#include "session/views/WorkspaceSessionPassThrough.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceSurface.h"
#include "session/views/WorkspaceSurfaceGeometry.h"
#include "views/Appearance.h"
#include "views/WindowLevel.h"

#include <QAction>
#include <QMenu>
#include <QPalette>

namespace sorvan::WorkspaceSessionMenus {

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
        views::giveKeys(*session.panel());
    }
    const std::weak_ptr<WorkspaceSessionController> weak = session.weak_from_this();
    QObject::connect(menu, &QMenu::aboutToHide, menu,
                     whileAlive(weak, [](WorkspaceSessionController& self) { WorkspaceSessionPassThrough::updateMousePassThrough(self); }));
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

} // namespace

WorkspaceCommandAvailability commandAvailability(const WorkspaceSessionController& session)
{
    using Activity = WorkspaceCommandAvailability::Activity;
    const bool launching = session.operation().launching();
    const Activity activity = !session.operation().busy() ? Activity::idle
                              : launching        ? Activity::launching
                                                 : Activity::arranging;
    return WorkspaceCommandAvailability::of(activity, launching || session.drags().dragStart() || session.drags().snapshotDrag());
}

void makePaneMenu(WorkspaceSessionController& session, const QUuid& pane)
{
    const auto attached = session.members().attachments().find(pane);
    if (session.operation().busy() || attached == session.members().attachments().end())
        return;
    session.selected() = pane;
    const std::weak_ptr<WorkspaceSessionController> weak = session.weak_from_this();
    QMenu* menu = newMenu();
    addItem(*menu, menuText(L10n::message("在旁边添加应用…")), true, weak,
            [pane](WorkspaceSessionController& self) { WorkspaceSessionApplicationsFlow::openApplicationPicker(self, std::nullopt, pane); });
    menu->addSeparator();
    addItem(*menu, menuText(L10n::message("移出并恢复原来的位置")), true, weak,
            [pane](WorkspaceSessionController& self) { self.detachPane(pane, true); });
    addItem(*menu, menuText(L10n::message("移出并留在当前位置")), true, weak,
            [pane](WorkspaceSessionController& self) { self.detachPane(pane, false); });
    menu->addSeparator();
    // An information line, as it stands: the application's own name.
    addItem(*menu, attached->second.id.application.title, false, weak, nullptr);

    popUpMenu(session, menu, paneMenuLocation(session.layout(), pane));
}

WorkspacePoint paneMenuLocation(const WorkspaceLayout& layout, const QUuid& pane)
{
    const std::optional<WorkspaceTile> tile = layout.tile(pane);
    if (!tile)
        return {0, 0};
    const WorkspaceRect button = WorkspaceSurfaceGeometry::paneControlFrames(tile->frame, 0).menuButton;
    return {button.minX() + paneMenuOverlap, button.minY() + paneMenuOverlap};
}

WorkspacePoint workspaceMenuLocation(const WorkspaceLayout& layout)
{
    return {layout.frame.width() - workspaceMenuInsetX, layout.frame.height() - workspaceMenuInsetY};
}

void makeWorkspaceMenu(WorkspaceSessionController& session)
{
    const std::weak_ptr<WorkspaceSessionController> weak = session.weak_from_this();
    const WorkspaceCommandAvailability can = commandAvailability(session);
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
    popUpMenu(session, menu, workspaceMenuLocation(session.layout()));
}

} // namespace sorvan::WorkspaceSessionMenus
