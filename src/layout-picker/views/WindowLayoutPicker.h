#pragma once

// moc cannot read the runtime's headers (concepts, coroutines); it needs none of them.
#ifndef Q_MOC_RUN
#include "foundation/Clock.h"
#include "foundation/Observable.h"
#endif
#include "model/WindowLayoutSelection.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan {

class WindowLayoutCellButton;
class WindowLayoutPointerTracker;

// What the picker's pointer tracking runs on: the clock of its trace timer and the main
// executor (this thread's).
struct WindowLayoutPickerServices {
    std::shared_ptr<Clock> clock;
    Executor mainExecutor;
    // The visible area (in global Qt coordinates) of the display that shows a global point,
    // which the picker stays inside; none, or no function: the screen's.
    std::function<std::optional<QRect>(QPoint)> displayArea;
};

// The ten single-window templates in two rows of five tiles, each tile a miniature of its
// cells. Clicking a cell reports it; the cell under the pointer, as the pointer tracker
// works it out, is drawn in the accent colour. The keyboard starts on the first cell; the
// arrows go to the nearest cell that way, Space or Return choose it. Main thread only.
class WindowLayoutPicker : public QWidget {
    Q_OBJECT

public:
    using Select = std::function<void(const WindowLayoutSelection&)>;

    WindowLayoutPicker(WindowLayoutPickerServices services, Select onSelect, QWidget* parent = nullptr);
    ~WindowLayoutPicker() override;

    // The highlighted cell; only the tracker changes it.
    const std::optional<WindowLayoutSelection>& hovered() const { return hovered_; }
    // The 23 cells, templates in order, cells by number.
    const std::vector<WindowLayoutCellButton*>& cells() const { return cells_; }
    WindowLayoutCellButton* cell(const WindowLayoutSelection& selection) const;
    WindowLayoutPointerTracker* tracker() const { return tracker_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovered(std::optional<WindowLayoutSelection> hovered);
    void updateTracker();
    // The nearest cell from `from` in the direction of an arrow `key`; null when none lies
    // that way.
    WindowLayoutCellButton* neighbour(const WindowLayoutCellButton& from, int key) const;

    Select onSelect_;
    std::optional<WindowLayoutSelection> hovered_;
    std::vector<WindowLayoutCellButton*> cells_;
    WindowLayoutPointerTracker* tracker_ = nullptr;
    ObservationToken languageObservation_;
};

} // namespace sorvan
