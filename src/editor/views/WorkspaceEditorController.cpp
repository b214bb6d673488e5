#include "editor/views/WorkspaceEditorController.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorView.h"
#include "localisation/L10n.h"
#include "localisation/controller/LanguageController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenMapping.h"
#include "views/RoomBesidePanel.h"
#include "views/WidgetGeometry.h"
#include "views/AlertChrome.h"
#include "views/WindowLevel.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace sorvan {

// The editor's top-level window: it asks its controller before the user closes it, reports
// moves and resizes, and turns the maximise button into the controller's zoom.
class WorkspaceEditorWindowWidget final : public QWidget {
public:
    WorkspaceEditorWindowWidget() : QWidget(nullptr, Qt::Window) {}

    std::function<bool()> shouldClose;
    std::function<void()> moved;
    std::function<void()> zoomRequested;
    std::function<void()> shownOrHidden;

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (shownOrHidden)
            shownOrHidden();
    }
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        if (shownOrHidden)
            shownOrHidden();
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (shouldClose && !shouldClose()) {
            event->ignore();
            return;
        }
        QWidget::closeEvent(event);
    }
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        if (moved)
            moved();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (moved)
            moved();
    }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // No full screen and no platform maximising: the zoom frame stays inside the margin.
        if (event->type() == QEvent::WindowStateChange && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            if (zoomRequested)
                zoomRequested();
        }
    }
};

namespace {

const QString windowTitleKey = QStringLiteral("Scene · 布局配置");

std::optional<platform::Screen> mainScreen(const platform::ScreenList* screens)
{
    if (!screens)
        return std::nullopt;
    const std::vector<platform::Screen> all = screens->screens();
    return all.empty() ? std::nullopt : std::optional(all.front());
}

} // namespace

std::shared_ptr<WorkspaceEditorController> WorkspaceEditorController::create(std::shared_ptr<WorkspaceEditorModel> model,
                                                                              WorkspaceEditorControllerServices services)
{
    auto controller = std::make_shared<WorkspaceEditorController>(Token{}, std::move(model), std::move(services));
    const std::weak_ptr<WorkspaceEditorController> weak = controller;
    controller->model_->setWindow(weak);
    WorkspaceEditorWindowWidget& widget = *controller->widget_;
    widget.shouldClose = [weak] {
        const auto self = weak.lock();
        // The window's own close asks, as Close does, before it would discard an edit.
        return !self || (self->shouldClose() && self->content_->mayCloseNow());
    };
    widget.moved = [weak] {
        if (const auto self = weak.lock())
            self->widgetMoved();
    };
    widget.zoomRequested = [weak] {
        if (const auto self = weak.lock())
            self->zoom();
    };
    widget.shownOrHidden = [weak] {
        const auto self = weak.lock();
        if (self && self->services_.shownOrHidden)
            self->services_.shownOrHidden();
    };
    controller->content_->windowScreen = [weak] {
        const auto self = weak.lock();
        return self ? self->screen() : std::nullopt;
    };
    if (controller->services_.notifications) {
        controller->languageObservation_ = controller->services_.notifications->addObserver(
            LanguageController::languageDidChangeNotification, nullptr, [weak](const platform::Notification&) {
                if (const auto self = weak.lock())
                    self->updateTitle();
            });
    }
    controller->fitWindow(mainScreen(controller->services_.screens.get()), true);
    controller->lastScreen_ = controller->screen();
    return controller;
}

WorkspaceEditorController::WorkspaceEditorController(Token, std::shared_ptr<WorkspaceEditorModel> model,
                                                     WorkspaceEditorControllerServices services)
    : model_(std::move(model))
    , services_(std::move(services))
    , widget_(std::make_unique<WorkspaceEditorWindowWidget>())
    , frame_({0, 0}, initialSize)
{
    // Below the drawer, shown or not when the editor shows; Escape closes it.
    views::setWindowRole(*widget_, views::WindowRole{.level = views::WindowLevel::normal, .escapeClosesIt = true});
    content_ = new WorkspaceEditorView(
        model_,
        WorkspaceEditorViewServices{services_.icons, services_.notifications, services_.workspaceNotifications},
        widget_.get());
    // Framed, so that a second editor opened over the first reads as a window of its own.
    views::frameWindow(*widget_);
    auto* layout = new QVBoxLayout(widget_.get());
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(content_);
    updateTitle();
    placeWidget();
}

WorkspaceEditorController::~WorkspaceEditorController()
{
    // The widget's hooks hold the controller weakly; its destruction calls none of them back.
    widget_->shouldClose = nullptr;
    widget_->moved = nullptr;
    widget_->zoomRequested = nullptr;
}

QWidget* WorkspaceEditorController::windowWidget() const
{
    return widget_.get();
}

void WorkspaceEditorController::setFrame(const WorkspaceRect& frame)
{
    frame_ = frame;
    placeWidget();
}

void WorkspaceEditorController::placeWidget()
{
    if (!services_.mapping)
        return;
    placing_ = true;
    const QPointF topLeft = services_.mapping->toQt({frame_.minX(), frame_.maxY()});
    if (const std::optional<QRect> geometry = views::widgetGeometry(QRectF(topLeft, QSizeF(frame_.width(), frame_.height()))))
        widget_->setGeometry(*geometry);
    placing_ = false;
    keepInFrontOfTheDrawer();
}

void WorkspaceEditorController::widgetMoved()
{
    if (placing_ || !services_.mapping)
        return;
    const QRect geometry = widget_->geometry();
    const WorkspacePoint topLeft = services_.mapping->fromQt(QPointF(geometry.topLeft()));
    frame_ = WorkspaceRect(topLeft.x, topLeft.y - geometry.height(), geometry.width(), geometry.height());
    keepInFrontOfTheDrawer();
    const std::optional<platform::Screen> now = screen();
    if (now != lastScreen_) {
        lastScreen_ = now;
        fitWindow(now, false);
    }
}

void WorkspaceEditorController::fitWindow(const std::optional<platform::Screen>& screen, bool centered)
{
    if (!screen)
        return;
    const WorkspaceRect visible = usableFrame(*screen);
    maximumSize_ = visible.size;
    const WorkspaceSize minimum{std::min(visible.width(), minimumWindowSize.width),
                                std::min(visible.height(), minimumWindowSize.height)};
    minimumSize_ = minimum;
    const WorkspaceRect room = centered ? roomBesideTheDrawer(visible, minimum.width) : visible;
    const double width = std::min(std::max(frame_.width(), minimum.width), room.width());
    const double height = std::min(std::max(frame_.height(), minimum.height), visible.height());
    const double x = centered ? room.midX() - width / 2
                              : std::max(visible.minX(), std::min(visible.maxX() - width, frame_.minX()));
    const double y = centered ? visible.midY() - height / 2
                              : std::max(visible.minY(), std::min(visible.maxY() - height, frame_.minY()));
    // Qt reports the limits as resizes; the frame set below is the one that counts.
    placing_ = true;
    if (const std::optional<QRect> lower = views::widgetGeometry(QRectF(0, 0, minimum.width, minimum.height)))
        widget_->setMinimumSize(lower->size());
    if (const std::optional<QRect> upper = views::widgetGeometry(QRectF(0, 0, visible.width(), visible.height())))
        widget_->setMaximumSize(upper->size());
    placing_ = false;
    const WorkspaceRect fitted(x, y, width, height);
    if (!(fitted == frame_))
        setFrame(fitted);
}

WorkspaceRect WorkspaceEditorController::cascaded(const WorkspaceRect& frame, const std::vector<WorkspaceRect>& open,
                                                  const WorkspaceRect& area)
{
    const auto taken = [&open](const WorkspaceRect& place) {
        return std::ranges::any_of(open, [&place](const WorkspaceRect& other) {
            return std::abs(other.minX() - place.minX()) < cascadeStep / 2
                && std::abs(other.maxY() - place.maxY()) < cascadeStep / 2;
        });
    };
    WorkspaceRect place = frame;
    // Each editor open takes at most one place: one step more than there are reaches a free
    // one unless the area wraps round sooner.
    for (std::size_t step = 0; step <= open.size() && taken(place); ++step) {
        place = place.offsetBy(cascadeStep, -cascadeStep);
        if (place.maxX() > area.maxX())
            place = WorkspaceRect(area.minX(), place.minY(), place.width(), place.height());
        if (place.minY() < area.minY())
            place = WorkspaceRect(place.minX(), area.maxY() - place.height(), place.width(), place.height());
    }
    return place;
}

void WorkspaceEditorController::openClearOf(const std::vector<WorkspaceRect>& open)
{
    const std::optional<platform::Screen> on = screen();
    if (!on || open.empty())
        return;
    const WorkspaceRect visible = usableFrame(*on);
    // Opened in the room beside the drawer, it stays there; else anywhere inside the margin.
    const WorkspaceRect room = roomBesideTheDrawer(visible, frame_.width());
    const bool inRoom = frame_.minX() >= room.minX() && frame_.maxX() <= room.maxX();
    const WorkspaceRect area = inRoom ? WorkspaceRect(room.minX(), visible.minY(), room.width(), visible.height()) : visible;
    const WorkspaceRect placed = cascaded(frame_, open, area);
    if (!(placed == frame_))
        setFrame(placed);
}

WorkspaceRect WorkspaceEditorController::roomBesideTheDrawer(const WorkspaceRect& visible, double minimumWidth) const
{
    const std::optional<WorkspaceRect> drawer = services_.drawerFrame ? services_.drawerFrame() : std::nullopt;
    if (!drawer)
        return visible;
    if (const std::optional<WorkspaceRect> room = views::roomBesidePanel(visible, *drawer, margin, minimumWidth))
        return *room;
    // Too narrow beside it (a small screen): the editor opens in front of the drawer, short of
    // the drawer's top right corner, where its "···" menu stays in sight.
    const double right = std::min(visible.maxX(), drawer->maxX() - drawerCornerInSight);
    if (drawer->intersects(visible) && right - visible.minX() >= minimumWidth)
        return {visible.minX(), visible.minY(), right - visible.minX(), visible.height()};
    return visible;
}

WorkspaceRect WorkspaceEditorController::usableFrame(const platform::Screen& screen) const
{
    // What the person's screen shows at once: a window beyond it would take the drawer away.
    const WorkspaceRect inSight =
        services_.mapping ? services_.mapping->inSightAtOnce(screen.visibleFrame) : screen.visibleFrame;
    return inSight.insetBy(margin, margin);
}

void WorkspaceEditorController::keepInFrontOfTheDrawer()
{
    // Over the drawer where no room beside it was left, it comes in front, as Settings does:
    // the drawer would hide its footer.
    const std::optional<WorkspaceRect> drawer = services_.drawerFrame ? services_.drawerFrame() : std::nullopt;
    views::setWindowLevel(*widget_, drawer && frame_.intersects(*drawer) ? views::WindowLevel::popUpMenu
                                                                         : views::WindowLevel::normal);
}

std::optional<platform::Screen> WorkspaceEditorController::screen() const
{
    if (!services_.screens)
        return std::nullopt;
    std::optional<platform::Screen> best;
    double bestArea = 0;
    for (const platform::Screen& candidate : services_.screens->screens()) {
        const std::optional<WorkspaceRect> overlap = candidate.frame.intersection(frame_);
        const double area = overlap ? overlap->width() * overlap->height() : 0;
        if (area > bestArea) {
            bestArea = area;
            best = candidate;
        }
    }
    return best;
}

WorkspaceRect WorkspaceEditorController::standardFrame(const WorkspaceRect& defaultFrame) const
{
    const std::optional<platform::Screen> current = screen();
    return current ? usableFrame(*current) : defaultFrame;
}

void WorkspaceEditorController::zoom()
{
    const WorkspaceRect standard = standardFrame(frame_);
    if (frame_ == standard && unzoomedFrame_) {
        setFrame(*std::exchange(unzoomedFrame_, std::nullopt));
        return;
    }
    unzoomedFrame_ = frame_;
    setFrame(standard);
}

bool WorkspaceEditorController::shouldClose() const
{
    return !model_->fields.isBusy.value() || model_->fields.saveUnanswered.value();
}

void WorkspaceEditorController::updateTitle()
{
    widget_->setWindowTitle(L10n::text(L10n::Message(windowTitleKey)));
}

std::shared_ptr<WorkspaceSceneEditing> WorkspaceEditorController::model() const
{
    return model_;
}

bool WorkspaceEditorController::isOpen() const
{
    return widget_->isVisible();
}

void WorkspaceEditorController::bringForward()
{
    widget_->show();
    if (services_.activateApplication)
        services_.activateApplication();
    bringToFront();
}

bool WorkspaceEditorController::isShown() const
{
    return isOpen();
}

void WorkspaceEditorController::close()
{
    widget_->hide();
}

bool WorkspaceEditorController::holdsUnsavedEdit() const
{
    // An edit a save under way holds is that save's: a quit asks about it as a save.
    return isOpen() && !model_->isSaving() && content_->holdsUnsavedEdit();
}

void WorkspaceEditorController::askToDiscardEdit(std::function<void(bool discard)> answer)
{
    if (!holdsUnsavedEdit()) {
        if (answer)
            answer(true);
        return;
    }
    bringForward();
    content_->askToDiscard(std::move(answer));
}

void WorkspaceEditorController::bringToFront()
{
    // A question the editor asks stays in front of it, where its keys and clicks go: the
    // editor brought forward (its edit button in the drawer, say) brings its question along.
    views::presentWindow(*widget_);
    if (QMessageBox* question = content_->discardQuestion())
        views::presentWindow(*question);
}

QPointer<QObject> WorkspaceEditorController::chooserParent() const
{
    return QPointer<QObject>(widget_.get());
}

} // namespace sorvan
