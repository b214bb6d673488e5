#pragma once

#include "overview/OverviewWindowScope.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace sorvan {

// The footer's window-scope switch: two segments, "当前" and "全部", 132 points wide. A click
// on the other segment reports the new scope; the switch shows what it is told.
class ScopePicker : public QWidget {
    Q_OBJECT

public:
    explicit ScopePicker(std::function<void(OverviewWindowScope)> onChange, QWidget* parent = nullptr);

    void setScope(OverviewWindowScope scope);
    OverviewWindowScope scope() const { return scope_; }
    QPushButton* segment(OverviewWindowScope scope) const;
    void retitle();

private:
    std::function<void(OverviewWindowScope)> onChange_;
    OverviewWindowScope scope_ = OverviewWindowScope::current;
    QPushButton* current_;
    QPushButton* all_;
};

} // namespace sorvan
