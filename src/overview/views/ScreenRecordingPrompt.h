#pragma once

#include "system/finder/ScreenCapturePermissionState.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

namespace sorvan {

class BorderedButton;
class ToolbarButton;

// The floating card that asks for the screen-recording permission previews need: a header
// with the message of the permission state and a close button, the state's actions (grant;
// a progress row while asking; the settings and a re-check once asking is no longer
// possible), and a footer with "不再提示" and "关闭". It only reports the user's choices.
class ScreenRecordingPrompt : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> close;
        std::function<void()> request;
        std::function<void()> openSettings;
        std::function<void()> recheck;
        std::function<void(bool)> dismissOnCloseChanged;
    };

    explicit ScreenRecordingPrompt(Actions actions, QWidget* parent = nullptr);

    void setState(ScreenCapturePermissionState state);
    void setDismissOnClose(bool dismiss);
    void setDisplayOptions(bool reduceTransparency, bool increasedContrast);
    void retitle();

    // The message of a state; empty for the states in which the prompt is never shown.
    static QString messageOf(ScreenCapturePermissionState state);

    QString message() const;
    ToolbarButton* closeButton() const { return close_; }
    BorderedButton* grantButton() const { return grant_; }
    BorderedButton* settingsButton() const { return settings_; }
    BorderedButton* recheckButton() const { return recheck_; }
    BorderedButton* footerCloseButton() const { return footerClose_; }
    QCheckBox* dismissCheckBox() const { return dismiss_; }
    QWidget* progressRow() const { return progressRow_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void recolour();

    ScreenCapturePermissionState state_ = ScreenCapturePermissionState::unknown;
    bool increasedContrast_ = false;
    QLabel* icon_;
    QLabel* title_;
    QLabel* message_;
    ToolbarButton* close_;
    BorderedButton* grant_;
    QWidget* progressRow_;
    QLabel* progressText_;
    QWidget* settingsRow_;
    BorderedButton* settings_;
    BorderedButton* recheck_;
    QWidget* divider_;
    QCheckBox* dismiss_;
    BorderedButton* footerClose_;
};

} // namespace sorvan
