#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace sorvan {

class BorderedButton;

// The Scenes tab's invitation while there is no Scene: a large symbol, a headline, a line of
// explanation and the prominent "新建 Scene" button.
class WorkspaceEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceEmptyState(std::function<void()> createWorkspace, QWidget* parent = nullptr);

    void retitle();
    BorderedButton* createButton() const { return create_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolour();

    QLabel* symbol_;
    QLabel* headline_;
    QLabel* callout_;
    BorderedButton* create_;
};

} // namespace sorvan
