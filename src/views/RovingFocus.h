#pragma once

#include <vector>

class QWidget;

namespace sorvan::views {

// A group of controls that is one stop of the Tab order, its arrows moving among them (a
// strip of templates, a list of rows): only one control of the group takes Tab focus.

// Makes `stop` (null: the first visible, enabled control) the group's one Tab stop.
void setRovingStop(const std::vector<QWidget*>& controls, QWidget* stop);

// Moves the focus from `from` by `step` among the group's visible, enabled controls, makes
// the one reached the stop and brings it into view in its scroll area; null at the group's
// end (the focus stays).
QWidget* moveRovingFocus(const std::vector<QWidget*>& controls, const QWidget& from, int step);

} // namespace sorvan::views
