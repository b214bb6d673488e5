#pragma once

class QMessageBox;
class QWidget;

namespace sorvan::views {

// Dresses a question or an alert before it is first shown, so that it reads as a window of
// its own over whatever it covers (the drawer's cards included): a frame with a shade inside
// its edges, drawn by the window itself because no window manager may frame it, and buttons
// that carry their words only (the platform theme may hand standard buttons icons).
void dressAlert(QMessageBox& alert);

// The same frame without the shade, round a window that no window manager may frame, so that
// two such windows over each other read as two; its content keeps a pixel inside its edges.
void frameWindow(QWidget& window);

} // namespace sorvan::views
