#include "views/ProgramEscapeMonitor.h"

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
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

ProgramEscapeMonitor::~ProgramEscapeMonitor() = default;

bool ProgramEscapeMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // A key passes here on its way to its window and again to each widget in it: take it once,
    // at the window.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType() || !onEscape_)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier || key.isAutoRepeat())
        return false;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    const QWidget* window = windowWidget(static_cast<QWindow*>(watched));
    if (!window || qobject_cast<const QDialog*>(window))
        return false;
    if (reportedElsewhere_ && window == reportedElsewhere_->window())
        return false;
    // The call may end this monitor's life.
    const std::function<void()> onEscape = onEscape_;
    onEscape();
    return true;
}

} // namespace sorvan::views
