#pragma once

#include <QScrollArea>

class QAbstractButton;

namespace sorvan::views {

// A scroll area for one row wider than its place: it scrolls sideways with the ordinary
// (vertical) wheel as well as a sideways one, without scroll bars. While the row is wider
// than its place, an arrow at each end shows that it scrolls and scrolls it by a page when
// clicked (dimmed at the end it has reached), and a control inside that takes the keyboard
// focus is scrolled into view.
class SidewaysScrollArea final : public QScrollArea {
    Q_OBJECT

public:
    explicit SidewaysScrollArea(QWidget* parent = nullptr);

    // The arrows' names, read out by assistive technology and shown as their tooltips.
    void setArrowNames(const QString& backward, const QString& forward);

    QAbstractButton* backwardArrow() const;
    QAbstractButton* forwardArrow() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void followContent();
    void scrollByPage(int direction);

    QAbstractButton* backward_;
    QAbstractButton* forward_;
};

} // namespace sorvan::views
