/*
 * Keeps one slot widget per layout position in step with the model. A change of an observed field,
 * the size, the lock or the language ends in refresh, which recomputes area_ from the selected
 * screen and the layout, then reuses, creates or deletes slots to match. Selecting and removing go
 * from a slot to the model, and drops go to onDrop; the slots follow when the observed fields
 * change. paintEvent and slotWidgets read area_ as refresh left it.
 */
#include "editor/views/WorkspaceEditorLayoutSlots.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorLayoutSlot.h"
#include "foundation/CheckedConversion.h"
#include "localisation/L10n.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

constexpr int unavailableSymbolSide = 40;

// What a filled slot says under the application: the chosen window's title, else whether a
// window was chosen at all.
QString memberDetail(const WorkspaceEditorModel::Fields& fields, const QUuid& position)
{
    // A title that is found but empty is returned as it is, and the slot then shows no note.
    const std::map<QUuid, QString>& titles = fields.windowTitles.value();
    if (const auto title = titles.find(position); title != titles.end())
        return title->second;
    return fields.selectedWindows.value().count(position) == 0 ? lookedUp("应用时打开或选择窗口")
                                                               : lookedUp("已选择独立窗口");
}

} // namespace

WorkspaceEditorLayoutSlots::WorkspaceEditorLayoutSlots(std::shared_ptr<WorkspaceEditorModel> model,
                                                       std::shared_ptr<const platform::ApplicationIcons> icons,
                                                       QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
    , icons_(std::move(icons))
    , unavailable_(new QWidget(this))
    , unavailableSymbol_(new QLabel(unavailable_))
    , unavailableTitle_(new QLabel(unavailable_))
{
    auto* column = new QVBoxLayout(unavailable_);
    column->setSpacing(10);
    column->addStretch(1);
    unavailableSymbol_->setFixedSize(unavailableSymbolSide, unavailableSymbolSide);
    column->addWidget(unavailableSymbol_, 0, Qt::AlignHCenter);
    unavailableTitle_->setFont(views::systemFont(17, QFont::Bold));
    column->addWidget(unavailableTitle_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    unavailable_->hide();

    WorkspaceEditorModel::Fields& fields = model_->fields;
    // The new value is ignored: refresh reads the whole state from the model, so it does not
    // matter which field changed.
    const auto changed = [this](const auto&) { refresh(); };
    // The callbacks hold this, so the tokens are kept as members and go with the widget;
    // observations_ is declared last and is thus destroyed first.
    observations_.push_back(fields.layout.observe(changed));
    observations_.push_back(fields.applications.observe(changed));
    observations_.push_back(fields.selectedPane.observe(changed));
    observations_.push_back(fields.windowTitles.observe(changed));
    observations_.push_back(fields.selectedWindows.observe(changed));
    observations_.push_back(fields.screens.observe(changed));
    observations_.push_back(fields.screenIndex.observe(changed));
    applyColors();
    // Also places the slots for the first time, since retranslate ends in refresh.
    retranslate();
}

WorkspaceEditorLayoutSlots::~WorkspaceEditorLayoutSlots() = default;

void WorkspaceEditorLayoutSlots::setEditingLocked(bool locked)
{
    if (editingLocked_ == locked)
        return;
    editingLocked_ = locked;
    refresh();
}

void WorkspaceEditorLayoutSlots::retranslate()
{
    unavailableTitle_->setText(lookedUp("没有可用屏幕"));
    for (const auto& [position, slot] : slots_)
        slot->retranslate();
    // The members' notes are looked up in refresh, so a new language needs it besides the slots'
    // own retranslate.
    refresh();
}

QPointF WorkspaceEditorLayoutSlots::pictureOrigin() const
{
    if (!area_)
        return {};
    // Centres the picture: one 480 wide in a widget 600 wide starts at 60.
    return {(width() - area_->picture.width) / 2, (height() - area_->picture.height) / 2};
}

void WorkspaceEditorLayoutSlots::refresh()
{
    const WorkspaceEditorModel::Fields& fields = model_->fields;
    const std::optional<platform::Screen> screen = model_->selectedScreen();
    area_ = workspaceEditorSlotArea(screen ? std::optional(screen->visibleFrame) : std::nullopt,
                                    fields.layout.value().root, WorkspaceSize{double(width()), double(height())});
    unavailable_->setVisible(!area_);
    // unavailable_ is in no layout of this widget, so its size is set by hand.
    unavailable_->setGeometry(rect());

    // Slots still in use move from slots_ to kept, so what remains in slots_ has lost its
    // position. With slots A, B and C and a layout of A, C and D, A and C are reused, D is created
    // and B is deleted. Without an area, all the old slots go.
    std::map<QUuid, WorkspaceEditorLayoutSlot*> kept;
    if (area_) {
        const QPointF origin = pictureOrigin();
        const std::map<QUuid, WorkspaceApplication>& applications = fields.applications.value();
        const std::optional<QUuid>& selected = fields.selectedPane.value();
        for (const WorkspaceEditorSlotPlacement& placement : area_->slots) {
            const QUuid position = placement.id;
            auto found = slots_.find(position);
            WorkspaceEditorLayoutSlot* slot = nullptr;
            if (found == slots_.end()) {
                slot = new WorkspaceEditorLayoutSlot(position, icons_, this);
                // position is captured by value because the callbacks outlive the placement. The
                // new selection is shown through the observer of selectedPane, not here.
                slot->onSelect = [this, position] { model_->fields.selectedPane.set(position); };
                slot->onRemove = [this, position] { model_->removeMember(position); };
                slot->onDrop = [this, position](const QStringList& items) { return onDrop && onDrop(items, position); };
            } else {
                slot = found->second;
                // Left in the map, the slot would be deleted below.
                slots_.erase(found);
            }
            const auto member = applications.find(position);
            slot->setMember(member == applications.end()
                                ? std::nullopt
                                : std::optional(WorkspaceEditorLayoutSlot::Member{
                                      member->second.rawValue, member->second.title, memberDetail(fields, position)}));
            slot->setSelected(selected == position);
            // Set on each refresh, so a slot created while editing is locked starts disabled.
            slot->setEnabled(!editingLocked_);
            const WorkspaceRect& frame = placement.frame;
            slot->setGeometry(
                QRectF(origin.x() + frame.origin.x, origin.y() + frame.origin.y, frame.size.width, frame.size.height)
                    .toRect());
            // A child created after its parent was shown stays hidden until it is shown itself.
            slot->show();
            kept.emplace(position, slot);
        }
    }
    for (const auto& [position, gone] : slots_)
        delete gone;
    slots_ = std::move(kept);
    update();
}

int WorkspaceEditorLayoutSlots::readableHeight() const
{
    const std::optional<platform::Screen> screen = model_->selectedScreen();
    const QSize readable = WorkspaceEditorLayoutSlot::readableSize();
    const double height = workspaceEditorReadableHeight(
        screen ? std::optional(screen->visibleFrame) : std::nullopt, model_->fields.layout.value().root, width(),
        WorkspaceSize{double(readable.width()), double(readable.height())});
    // A height that cannot be converted to int is reported as 0. The result holds for the present
    // width, so it has to be read again after a resize.
    return checkedIntegral<int>(height).value_or(0);
}

std::vector<WorkspaceEditorLayoutSlot*> WorkspaceEditorLayoutSlots::slotWidgets() const
{
    std::vector<WorkspaceEditorLayoutSlot*> shown;
    if (!area_)
        return shown;
    // The order comes from area_, since slots_ is sorted by id. refresh sets area_ before it
    // replaces slots_, so a call between the two could make at() throw.
    for (const WorkspaceEditorSlotPlacement& placement : area_->slots)
        shown.push_back(slots_.at(placement.id));
    return shown;
}

void WorkspaceEditorLayoutSlots::paintEvent(QPaintEvent*)
{
    if (!area_)
        return;
    const views::Appearance appearance = views::appearanceOf(palette());
    QColor fill = views::primaryColor(appearance);
    fill.setAlphaF(0.08f);
    QColor border = views::primaryColor(appearance);
    border.setAlphaF(0.2f);
    const QRectF picture(pictureOrigin(), QSizeF(area_->picture.width, area_->picture.height));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath screen;
    screen.addRoundedRect(picture, cornerRadius, cornerRadius);
    painter.fillPath(screen, fill);
    painter.setPen(QPen(border, 1));
    // A pen 1 wide reaches 0.5 to each side of its path, so the inset keeps the line within the
    // picture; the radius of 11.5 follows the fill's 12.
    painter.drawRoundedRect(picture.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

void WorkspaceEditorLayoutSlots::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void WorkspaceEditorLayoutSlots::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

// Colours the notice alone: the picture takes its colours from the palette at each paint, and the
// slots handle their own palette change.
void WorkspaceEditorLayoutSlots::applyColors()
{
    const QColor secondary = views::secondaryColor(views::appearanceOf(palette()));
    unavailableSymbol_->setPixmap(
        views::SymbolImage::pixmap(QStringLiteral("display"), unavailableSymbolSide, secondary, devicePixelRatioF()));
    unavailableTitle_->setStyleSheet(QStringLiteral("color: %1;").arg(secondary.name(QColor::HexArgb)));
}

} // namespace sorvan
