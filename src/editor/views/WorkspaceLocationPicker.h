#pragma once

#include "system/spaces/WorkspaceLocationPresentation.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QFormLayout;
class QLabel;
class QPushButton;

namespace sorvan {

namespace views {
class ElidingComboBox;
}

class WorkspaceLocationBadge;

// What the location picker shows, all of it made by the location section.
struct WorkspaceLocationPickerContent {
    // Key and row text of each display, and the chosen key.
    std::vector<std::pair<QString, QString>> displays;
    QString targetDisplayID;
    // Number and title of each desktop offered, and the chosen one.
    std::vector<std::pair<std::uint64_t, QString>> spaces;
    std::uint64_t targetSpaceID = 0;
    // The target's badge; none when no ordinary desktop can be confirmed.
    std::optional<WorkspaceLocationPresentation> target;
    QString memberText;
    bool moveEnabled = false;
    std::optional<QString> diagnostic;
};

// The content of the popup below "更改位置": the display and desktop pickers, the target's
// badge with the member count and "移动 Scene 到这里", or why no target can be offered.
class WorkspaceLocationPicker final : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceLocationPicker(QWidget* parent = nullptr);

    std::function<void(const QString&)> onDisplayChosen;
    std::function<void(std::uint64_t)> onSpaceChosen;
    std::function<void()> onMove;

    void setContent(const WorkspaceLocationPickerContent& content);

    views::ElidingComboBox* displayPicker() const { return displays_; }
    views::ElidingComboBox* spacePicker() const { return spaces_; }
    QLabel* noTargetLabel() const { return noTarget_; }
    WorkspaceLocationBadge* targetBadge() const { return badge_; }
    QLabel* memberLabel() const { return members_; }
    QPushButton* moveButton() const { return move_; }
    QLabel* diagnosticLabel() const { return diagnostic_; }

    // Its width when its rows fit that, and the most it widens to for longer rows.
    static constexpr int usualWidth = 360;
    static constexpr int widestWidth = 540;

protected:
    // Its edge: a popover over the editor would otherwise merge with it.
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();
    // As wide as its longest row needs, from the usual width to the widest.
    void fitWidth();

    QLabel* title_;
    QFormLayout* pickers_;
    QLabel* displaysTitle_;
    views::ElidingComboBox* displays_;
    QLabel* spacesTitle_;
    views::ElidingComboBox* spaces_;
    QLabel* noTarget_;
    WorkspaceLocationBadge* badge_;
    QLabel* members_;
    QPushButton* move_;
    QLabel* diagnostic_;
    // Filling the pickers is no choice of the user's.
    bool filling_ = false;
    // The rows the pickers hold.
    std::vector<std::pair<QString, QString>> displayItems_;
    std::vector<std::pair<std::uint64_t, QString>> spaceItems_;
};

} // namespace sorvan
