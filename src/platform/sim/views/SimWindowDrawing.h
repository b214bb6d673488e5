#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace sorvan::sim {

// Draws a simulated window as every view of the simulated desktop shows it: its body in its
// application's colour under a darker title bar of the given height that carries its title.
void drawSimWindow(QPainter& painter, const QRectF& window, double titleBarHeight, const QString& title, QColor body);

} // namespace sorvan::sim
