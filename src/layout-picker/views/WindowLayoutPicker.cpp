/*
 * Builds the grid of cell buttons, keeps the highlight in step with the pointer and moves the
 * keyboard focus between cells. The tracker gets the cells' frames, finds the one under the
 * pointer and reports it to setHovered, which recolours the cells and hands the new state back
 * through updateTracker. A click goes from its cell straight to onSelect_. The cells are made once
 * in the constructor, and Qt's parentage owns them and the tracker.
 */
#include "layout-picker/views/WindowLayoutPicker.h"

#include "layout-picker/views/WindowLayoutCellButton.h"
#include "layout-picker/views/WindowLayoutPickerGeometry.h"
#include "layout-picker/views/WindowLayoutPointerTracker.h"
#include "localisation/Localization.h"
#include "views/Appearance.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace sorvan {

namespace Geometry = WindowLayoutPickerGeometry;

WindowLayoutPicker::WindowLayoutPicker(WindowLayoutPickerServices services, Select onSelect, QWidget* parent)
    : QWidget(parent), onSelect_(std::move(onSelect))
{
    // Must come before the tracker is placed, since that takes its geometry from rect().
    setFixedSize(sizeHint());
    // Behind the cells, over the whole padded grid.
    tracker_ = new WindowLayoutPointerTracker(std::move(services.clock), std::move(services.mainExecutor), this);
    tracker_->setGeometry(rect());
    // Later siblings lie on top, so the cells have to be made after the tracker to cover it.
    for (const auto& [selection, frame] : Geometry::allCells()) {
        auto* cell = new WindowLayoutCellButton(selection, frame, this);
        connect(cell, &QAbstractButton::clicked, this, [this, selection] { onSelect_(selection); });
        cells_.push_back(cell);
    }
    // Turns null with the picker, so a late language change does nothing.
    QPointer<WindowLayoutPicker> self(this);
    languageObservation_ = Localization::shared().observeResolved([self](AppLanguage) {
        if (self) {
            for (WindowLayoutCellButton* cell : self->cells_) {
                cell->retitle();
            }
        }
    });
    updateTracker();
    // Where the keys start once the picker shows, whether it was opened by a click or a key.
    if (!cells_.empty())
        cells_.front()->setFocus(Qt::OtherFocusReason);
}

WindowLayoutPicker::~WindowLayoutPicker() = default;

// Arrows arrive here because the cells ignore them. With no cell that way, or on another key, the
// base class gets the event and the focus stays where it is.
void WindowLayoutPicker::keyPressEvent(QKeyEvent* event)
{
    const auto* from = qobject_cast<WindowLayoutCellButton*>(focusWidget());
    WindowLayoutCellButton* to = from ? neighbour(*from, event->key()) : nullptr;
    if (!to) {
        QWidget::keyPressEvent(event);
        return;
    }
    to->setFocus(Qt::TabFocusReason);
}

WindowLayoutCellButton* WindowLayoutPicker::neighbour(const WindowLayoutCellButton& from, int key) const
{
    // The arrow's way along one axis; the other axis is how far a cell strays from it.
    QPointF way;
    switch (key) {
    case Qt::Key_Left: way = {-1, 0}; break;
    case Qt::Key_Right: way = {1, 0}; break;
    case Qt::Key_Up: way = {0, -1}; break;
    case Qt::Key_Down: way = {0, 1}; break;
    default: return nullptr;
    }
    const QPointF start = from.frame().center();
    WindowLayoutCellButton* best = nullptr;
    qreal bestScore = 0;
    for (WindowLayoutCellButton* cell : cells_) {
        const QPointF offset = cell->frame().center() - start;
        // For Right, an offset of (112, 0) gives along 112, across 0 and score 112; an offset of
        // (50, 40) gives 50, 40 and 130, so the farther cell in line wins.
        const qreal along = offset.x() * way.x() + offset.y() * way.y();
        const qreal across = std::abs(offset.x() * way.y() + offset.y() * way.x());
        // The margin of 1 drops cells behind the start and those level with it, even if their
        // centres differ by a fraction.
        if (cell == &from || along < 1)
            continue;
        // A cell in line counts for more than a nearer one off to the side.
        const qreal score = along + 2 * across;
        // On a tie the earlier cell in cells_ stays.
        if (!best || score < bestScore) {
            best = cell;
            bestScore = score;
        }
    }
    return best;
}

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
        // An empty hovered_ equals no selection, so it clears the highlight from all cells.
        cell->setHighlighted(hovered_ == cell->selection());
    }
    // Tells the tracker what is now drawn. The frames are unchanged, so it queues no new pass and
    // the exchange ends here.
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
    // Children paint after their parent, so these tiles lie beneath the cells.
    for (const WindowLayoutTemplate& layoutTemplate : WindowLayoutTemplate::allCases) {
        QPainterPath tile;
        tile.addRoundedRect(Geometry::tileRect(layoutTemplate), Geometry::tileCornerRadius,
                            Geometry::tileCornerRadius);
        painter.fillPath(tile, ground);
    }
}

} // namespace sorvan
