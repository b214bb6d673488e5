#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace sorvan::views {

// Escape wherever the keyboard is within the program, for as long as the monitor lives: a
// key pressed in any of Sorvan's windows that take keys (see WindowLevel.h) calls `onEscape`
// and does nothing else, unless something nearer to the keyboard answers Escape itself (an
// open menu, a dialog such as an alert, a question or a chooser, a window that Escape
// closes). Only those windows' events are read. The window `reportedElsewhere` (the desktop
// viewer, whose keys the global key monitor reports) is left to that monitor. Main thread
// only.
class ProgramEscapeMonitor final : public QObject {
public:
    ProgramEscapeMonitor(std::function<void()> onEscape, QPointer<QWidget> reportedElsewhere = {});
    ~ProgramEscapeMonitor() override;
    ProgramEscapeMonitor(const ProgramEscapeMonitor&) = delete;
    ProgramEscapeMonitor& operator=(const ProgramEscapeMonitor&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onEscape_;
    QPointer<QWidget> reportedElsewhere_;
};

} // namespace sorvan::views
