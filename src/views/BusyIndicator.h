#pragma once

#include <QTimer>
#include <QWidget>

namespace sorvan::views {

// A small indeterminate progress indicator: an arc turning on a faint ring while shown.
// `side` is the control size: 16 for small, 10 for mini.
class BusyIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int small = 16;
    static constexpr int mini = 10;

    explicit BusyIndicator(int side, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int angle_ = 0;
};

} // namespace sorvan::views
