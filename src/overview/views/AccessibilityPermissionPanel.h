#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace sorvan {

class BorderedButton;
class SorvanTextActionButton;

// What the console shows in place of its tabs while Sorvan may not manage windows: why the
// accessibility permission is needed, the way to it and a re-check. Scrolls when short.
class AccessibilityPermissionPanel : public QWidget {
    Q_OBJECT

public:
    AccessibilityPermissionPanel(std::function<void()> openSettings, std::function<void()> recheck,
                                 QWidget* parent = nullptr);

    void retitle();
    // After a re-check that found the permission still missing: says so below the buttons
    // until the next re-check.
    void setStillNotAllowed(bool stillNotAllowed);
    BorderedButton* openSettingsButton() const { return openSettings_; }
    SorvanTextActionButton* recheckButton() const { return recheck_; }
    QLabel* answerLabel() const { return answer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void recolour();

    QLabel* icon_;
    QLabel* title_;
    QLabel* explanation_;
    QLabel* where_;
    BorderedButton* openSettings_;
    SorvanTextActionButton* recheck_;
    QLabel* answer_;
};

} // namespace sorvan
