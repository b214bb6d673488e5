#pragma once

#include <QWidget>

#include <functional>

namespace sorvan {

// The content of the backdrop panel behind the Scene panel. A press on it, even while the
// application is inactive, runs `onActivate` (the session brings itself to the front).
class WorkspaceBackingView : public QWidget {
public:
    explicit WorkspaceBackingView(QWidget* parent = nullptr);

    std::function<void()> onActivate;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace sorvan
