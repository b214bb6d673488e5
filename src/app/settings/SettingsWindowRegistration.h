#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace sorvan {

class SettingsWindowPresenter;

// An invisible view behind the settings content that reports each window the content lands
// in to the presenter, the only way the presenter learns of the settings window.
class SettingsWindowRegistration : public QWidget {
public:
    SettingsWindowRegistration(std::weak_ptr<SettingsWindowPresenter> presenter, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    std::weak_ptr<SettingsWindowPresenter> presenter_;
    QPointer<QWidget> reportedWindow_;
};

} // namespace sorvan
