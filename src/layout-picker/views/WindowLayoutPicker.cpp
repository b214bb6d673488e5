#include "layout-picker/views/WindowLayoutPicker.h"

#include "layout-picker/views/WindowLayoutCellButton.h"
#include "layout-picker/views/WindowLayoutPickerGeometry.h"
#include "layout-picker/views/WindowLayoutPointerTracker.h"
#include "localisation/Localization.h"
#include "views/Appearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace sorvan {

namespace Geometry = WindowLayoutPickerGeometry;

WindowLayoutPicker::WindowLayoutPicker(WindowLayoutPickerServices services, Select onSelect, QWidget* parent)
    : QWidget(parent), onSelect_(std::move(onSelect))
{
    setFixedSize(sizeHint());
    // Behind the cells, over the whole padded grid.
    tracker_ = new WindowLayoutPointerTracker(std::move(services.clock), std::move(services.mainExecutor), this);
    tracker_->setGeometry(rect());
    for (const auto& [selection, frame] : Geometry::allCells()) {
        auto* cell = new WindowLayoutCellButton(selection, frame, this);
        connect(cell, &QAbstractButton::clicked, this, [this, selection] { onSelect_(selection); });
        cells_.push_back(cell);
    }
    QPointer<WindowLayoutPicker> self(this);
    languageObservation_ = Localization::shared().observeResolved([self](AppLanguage) {
        if (self) {
            for (WindowLayoutCellButton* cell : self->cells_) {
                cell->retitle();
            }
        }
    });
    updateTracker();
}

WindowLayoutPicker::~WindowLayoutPicker() = default;

QSize WindowLayoutPicker::sizeHint() const
{
    return Geometry::pickerSize().toSize();
}

WindowLayoutCellButton* WindowLayoutPicker::cell(const WindowLayoutSelection& selection) const
{
    for (WindowLayoutCellButton* cell : cells_) {
        if (cell->selection() == selection) {
            return cell;
        }
    }
    return nullptr;
}

void WindowLayoutPicker::setHovered(std::optional<WindowLayoutSelection> hovered)
{
    hovered_ = hovered;
    for (WindowLayoutCellButton* cell : cells_) {
        cell->setHighlighted(hovered_ == cell->selection());
    }
    updateTracker();
}

void WindowLayoutPicker::updateTracker()
{
    WindowLayoutPointerTracker::Frames frames;
    frames.reserve(cells_.size());
    for (const WindowLayoutCellButton* cell : cells_) {
        frames.emplace_back(cell->selection(), cell->frame());
    }
    tracker_->refresh(std::move(frames), hovered_,
                      [this](std::optional<WindowLayoutSelection> hovered) { setHovered(hovered); });
}

void WindowLayoutPicker::paintEvent(QPaintEvent*)
{
    QColor ground = views::primaryColor(views::appearanceOf(palette()));
    ground.setAlphaF(0.05f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const WindowLayoutTemplate& layoutTemplate : WindowLayoutTemplate::allCases) {
        QPainterPath tile;
        tile.addRoundedRect(Geometry::tileRect(layoutTemplate), Geometry::tileCornerRadius,
                            Geometry::tileCornerRadius);
        painter.fillPath(tile, ground);
    }
}

} // namespace sorvan
