#pragma once

#include "overview/OverviewWindowScope.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace sorvan {

class SorvanTextActionButton;

// What a window tab shows when it has nothing to list: "当前没有窗口" with the way to every
// window under the current scope, "没有可显示的窗口" under scope all.
class WindowEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit WindowEmptyState(std::function<void()> showAll, QWidget* parent = nullptr);

    void setScope(OverviewWindowScope scope);
    QString text() const;
    SorvanTextActionButton* showAllButton() const { return showAll_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* label_;
    SorvanTextActionButton* showAll_;
};

} // namespace sorvan
