/*
 * Turns an Escape press that reaches one of the program's windows into one call of the stored
 * callback and consumes it. The constructor and destructor bracket the watching, and a press that
 * fails one of the filter's tests travels on untouched.
 */
#include "views/ProgramEscapeMonitor.h"

#include "views/WindowLevel.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWindow>

namespace sorvan::views {

namespace {

const QWidget* windowWidget(const QWindow* window)
{
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

} // namespace

ProgramEscapeMonitor::ProgramEscapeMonitor(std::function<void()> onEscape, QPointer<QWidget> reportedElsewhere)
    : onEscape_(std::move(onEscape)), reportedElsewhere_(std::move(reportedElsewhere))
{
    watchKeys(*this);
}

ProgramEscapeMonitor::~ProgramEscapeMonitor()
{
    stopWatchingKeys(*this);
}

bool ProgramEscapeMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // Only a QWindow passes here, which makes the static_cast to QWindow below valid.
    if (!watched->isWindowType() || event->type() != QEvent::KeyPress || !onEscape_)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier || key.isAutoRepeat())
        return false;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    const QWidget* window = windowWidget(static_cast<QWindow*>(watched));
    if (!window || qobject_cast<const QDialog*>(window))
        return false;
    if (const std::optional<WindowRole> role = windowRole(*window); role && role->escapeClosesIt)
        return false;
    // The QPointer turns null once that widget is destroyed, and then no window is exempt.
    if (reportedElsewhere_ && window == reportedElsewhere_->window())
        return false;
    // The call may end this monitor's life.
    const std::function<void()> onEscape = onEscape_;
    // Calling the local copy keeps the callable alive if this object is destroyed meanwhile; no
    // member is touched afterwards.
    onEscape();
    return true;
}

} // namespace sorvan::views
