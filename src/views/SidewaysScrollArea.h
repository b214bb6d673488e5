#pragma once

#include <QScrollArea>

namespace sorvan::views {

// A scroll area for one row wider than its place: it scrolls sideways with the ordinary
// (vertical) wheel as well as a sideways one, without scroll bars.
class SidewaysScrollArea final : public QScrollArea {
    Q_OBJECT

public:
    explicit SidewaysScrollArea(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace sorvan::views
