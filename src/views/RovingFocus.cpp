/*
 * Keeps one control of a group in the Tab order by rewriting the focus policies of the whole
 * group, and moves that place along with the focus.
 */
#include "views/RovingFocus.h"

#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace sorvan::views {

namespace {

bool reachable(const QWidget* control)
{
    // Visibility is asked relative to the window, so a group can be set up before its window is
    // shown.
    return control && control->isVisibleTo(control->window()) && control->isEnabled();
}

} // namespace

void setRovingStop(const std::vector<QWidget*>& controls, QWidget* stop)
{
    // A stop that is hidden, disabled or outside the group gives way to the first reachable
    // control; with none reachable, the whole group leaves the Tab order.
    if (!reachable(stop) || std::ranges::find(controls, stop) == controls.end()) {
        const auto first = std::ranges::find_if(controls, reachable);
        stop = first == controls.end() ? nullptr : *first;
    }
    for (QWidget* control : controls)
        control->setFocusPolicy(control == stop ? Qt::TabFocus : Qt::NoFocus);
}

QWidget* moveRovingFocus(const std::vector<QWidget*>& controls, const QWidget& from, int step)
{
    std::vector<QWidget*> shown;
    std::ranges::copy_if(controls, std::back_inserter(shown), reachable);
    const auto at = std::ranges::find(shown, &from);
    if (at == shown.end() || step == 0)
        return nullptr;
    // Steps count reachable controls only: from the first of three, a step of 1 skips a hidden
    // second.
    const auto index = (at - shown.begin()) + step;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(shown.size()))
        return nullptr;
    QWidget* reached = shown[static_cast<std::size_t>(index)];
    setRovingStop(controls, reached);
    reached->setFocus(Qt::TabFocusReason);
    for (QWidget* parent = reached->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
            // With room for the focus mark drawn just around the control, which the scroll
            // area's edge would otherwise cut.
            constexpr int markRoom = 4;
            scroll->ensureWidgetVisible(reached, markRoom, markRoom);
            break;
        }
    }
    return reached;
}

} // namespace sorvan::views
