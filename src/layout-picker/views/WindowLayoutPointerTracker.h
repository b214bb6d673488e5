#pragma once

// moc cannot read the runtime's headers (concepts, coroutines); it needs none of them.
#ifndef Q_MOC_RUN
#include "foundation/Clock.h"
#include "foundation/TaskHandle.h"
#endif
#include "model/WindowLayoutSelection.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sorvan {

// Works out which cell of the template picker lies under the pointer, instead of trusting
// hover events: a transparent widget laid behind the picker's grid that reads the pointer's
// position whenever a mouse event reaches a widget of its window (an application event
// filter sees them all) and whenever the cells' rectangles change, hit-tests it against the
// cells and reports a changed cell. It traces every input under "LayoutHover", with a trace
// every 0.25 s on its clock while it is shown. Main thread only.
class WindowLayoutPointerTracker : public QWidget {
    Q_OBJECT

public:
    using Frames = std::vector<std::pair<WindowLayoutSelection, QRectF>>;
    using SelectionChange = std::function<void(std::optional<WindowLayoutSelection>)>;

    // The trace timer sleeps on `clock` in a task on `mainExecutor`, the executor of this
    // thread.
    WindowLayoutPointerTracker(std::shared_ptr<Clock> clock, Executor mainExecutor, QWidget* parent = nullptr);
    ~WindowLayoutPointerTracker() override;

    // What the picker hands over each time it redraws: the cells' rectangles in this widget's
    // coordinates, the cell it draws highlighted and where to report a changed cell. A change
    // of the rectangles is hit-tested again once the event loop turns.
    void refresh(Frames frames, std::optional<WindowLayoutSelection> rendered, SelectionChange onSelectionChange);

    // The first cell whose rectangle holds the point (its minimum edges, not its maximum).
    std::optional<WindowLayoutSelection> cellAtPoint(QPointF point) const;
    // The cell last reported.
    const std::optional<WindowLayoutSelection>& selected() const { return selected_; }

    // Where the pointer is, in global coordinates; the cursor's position unless a test
    // replaces it.
    void setPointerPosition(std::function<QPoint()> position) { pointerPosition_ = std::move(position); }

    // The trace line of a selection: "none", or the template's case name, ":" and the cell.
    static QString traceText(const std::optional<WindowLayoutSelection>& selection);

    static constexpr std::chrono::milliseconds traceInterval{250};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void handlePointer(const QString& source);
    // `receiver`: the widget a traced event went to; null for a trace without an event.
    void route(const QString& source, QObject* receiver);
    void scheduleRefresh();
    void enableMouseMovedEvents();
    void startDiagnosticTimer();
    void attach();
    void detach();
    bool isShowing() const;
    QPointF pointer() const;

    Frames frames_;
    std::optional<WindowLayoutSelection> selected_;
    SelectionChange onSelectionChange_ = [](std::optional<WindowLayoutSelection>) {};
    std::optional<WindowLayoutSelection> renderedSelection_;
    double lastInputTime_ = 0;
    // The last route line and when it was written: a repeat within a moment (a burst of view
    // updates as the picker opens) says nothing new.
    QString lastRouteLine_;
    double lastRouteTime_ = -1;
    // The timer's last trace line: it is written again only once it differs.
    QString lastStationaryLine_;
    std::int64_t refreshGeneration_ = 0;
    bool filtering_ = false;
    TaskHandle<void> diagnosticTimer_;
    std::shared_ptr<Clock> clock_;
    Executor mainExecutor_;
    std::function<QPoint()> pointerPosition_;
};

} // namespace sorvan
