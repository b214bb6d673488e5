#pragma once

#include <QCheckBox>

namespace sorvan::sim {

// The system settings' switch: a track with a knob, then its name. Its track stands out from
// the window in both appearances (a mid grey when off, a mid green when on), where a check box of
// the dark palette is dark grey on near-black. A click on the track or the name turns it;
// Space does too.
class SimSwitch final : public QCheckBox {
public:
    explicit SimSwitch(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The track's colours, off and on.
    static QColor offTrack();
    static QColor onTrack();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

} // namespace sorvan::sim
