#pragma once

namespace sorvan::views {

// A double click is one act: its second press goes to the control its first press reached, or
// to none. A control that came under the pointer in between (one the first click showed, or
// moved there) takes no press until the double-click interval has passed or the pointer moved.
// Installs the guard on the application, once.
void guardSecondClicks();

} // namespace sorvan::views
