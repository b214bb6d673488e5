#include "platform/sim/views/SimSwitch.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sorvan::sim {

namespace {

constexpr int trackWidth = 38;
constexpr int trackHeight = 22;
constexpr int knobInset = 2;
constexpr int textGap = 8;
// Room inside its edges, so that its window's focus ring around it keeps clear of the track.
constexpr int focusRing = 3;

} // namespace

SimSwitch::SimSwitch(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

QColor SimSwitch::offTrack()
{
    // 3:1 and more against a light and a near-black window alike.
    return QColor(0x7a, 0x7a, 0x7e);
}

QColor SimSwitch::onTrack()
{
    // A green dark enough for a light window, light enough for a dark one.
    return QColor(0x24, 0x8a, 0x3d);
}

QSize SimSwitch::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int height = std::max(trackHeight, metrics.height()) + 2 * focusRing;
    return {focusRing + trackWidth + textGap + metrics.horizontalAdvance(text()) + focusRing, height};
}

bool SimSwitch::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void SimSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(focusRing, (height() - trackHeight) / 2.0, trackWidth, trackHeight);
    QColor ground = isChecked() ? onTrack() : offTrack();
    if (!isEnabled())
        ground.setAlphaF(0.4f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    const qreal knob = trackHeight - 2 * knobInset;
    const qreal knobX = isChecked() ? track.right() - knobInset - knob : track.left() + knobInset;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(knobX, track.top() + knobInset, knob, knob));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect label(static_cast<int>(track.right()) + textGap, 0, width(), height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace sorvan::sim
