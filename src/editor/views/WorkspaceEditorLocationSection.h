#pragma once

#include "views/Appearance.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QPushButton;

namespace sorvan {

namespace views {
class AnchoredPopup;
}

class WorkspaceEditorModel;
class WorkspaceEditorSectionHost;
class WorkspaceLocationPicker;
struct WorkspaceLocationEvidence;

// The location actions at the end of the editor's header, for a saved Scene: "将成员移回 Scene
// 位置" when its windows strayed from its place, and "更改位置" with the picker it opens below
// itself, where the user chooses a display and desktop and moves the whole Scene there. The
// moves are the Scene's migration engine's; the editor reloads the Scene after each.
class WorkspaceEditorLocationSection final : public QWidget {
    Q_OBJECT

public:
    WorkspaceEditorLocationSection(std::shared_ptr<WorkspaceEditorModel> model, WorkspaceEditorSectionHost& host,
                                   QWidget* parent = nullptr);
    ~WorkspaceEditorLocationSection() override;

    // Draws again from the model, the engine and the host's displays and Spaces (and the picker
    // while it is open).
    void refresh();

    // Reads the topology again and opens the picker on the Scene's display.
    void presentLocationPicker();
    bool isLocationPickerPresented() const;
    // The picker's choice; kept between openings, each opening chooses again.
    const QString& targetDisplayID() const { return targetDisplayID_; }
    std::uint64_t targetSpaceID() const { return targetSpaceID_; }
    void chooseTargetDisplay(const QString& displayID);
    void chooseTargetSpace(std::uint64_t spaceID);
    // The place "移动 Scene 到这里" would move to; none when no ordinary desktop is confirmed.
    std::optional<WorkspaceLocationEvidence> selectedTargetEvidence() const;

    QPushButton* moveMembersBackButton() const { return moveBack_; }
    QPushButton* changeLocationButton() const { return change_; }
    // Null while the picker is closed.
    WorkspaceLocationPicker* picker() const;

private:
    void selectDefaultTargetSpace();
    void refreshPicker();
    void moveMembersBack();
    void moveSceneToTarget(QUuid workspaceID, WorkspaceLocationEvidence target);
    void retranslate();

    std::shared_ptr<WorkspaceEditorModel> model_;
    WorkspaceEditorSectionHost& host_;
    QPushButton* moveBack_;
    QPushButton* change_;
    QPointer<views::AnchoredPopup> popup_;
    QString targetDisplayID_;
    std::uint64_t targetSpaceID_ = 0;
    std::optional<views::Appearance> symbolAppearance_;
    struct Observations;
    std::unique_ptr<Observations> observations_;
};

} // namespace sorvan
