#pragma once

#include <optional>

class QWidget;

namespace sorvan::views {

// Window levels, as the system orders windows: a window of a higher level stays above the
// windows of lower levels that are shown after it, of two windows of one level the one shown
// later stays above, and the windows it holds (its menus, its alerts) stay above it. Without a window manager that keeps levels (a bare X server), a
// window shown with a level is put below the windows of higher levels as soon as it is shown.
// Windows without a level are left where the window system puts them.
enum class WindowLevel { normal = 0, floating = 3, popUpMenu = 101 };

void setWindowLevel(QWidget& window, WindowLevel level);
// The level set on a window; none when it has none.
std::optional<WindowLevel> windowLevel(const QWidget& window);

} // namespace sorvan::views
