#pragma once

class QMessageBox;

namespace sorvan::views {

// Dresses a question or an alert before it is first shown, so that it reads as a window of
// its own over whatever it covers (the drawer's cards included): a frame with a shade inside
// its edges, drawn by the window itself because no window manager may frame it, and buttons
// that carry their words only (the platform theme may hand standard buttons icons).
void dressAlert(QMessageBox& alert);

} // namespace sorvan::views
