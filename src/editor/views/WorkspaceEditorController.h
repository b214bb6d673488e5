#pragma once

#include "editor/WorkspaceEditorWindowing.h"
#include "foundation/Geometry.h"
#include "foundation/Observable.h"
#include "platform/ScreenList.h"
#include "scenes/coordinator/WorkspaceEditorWindows.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace sorvan::platform {
class ApplicationIcons;
class NotificationCenter;
class ScreenMapping;
} // namespace sorvan::platform

namespace sorvan {

class WorkspaceEditorView;
class WorkspaceEditorModel;
class WorkspaceEditorWindowWidget;

// What an editor window stands on.
struct WorkspaceEditorControllerServices {
    // Where screen coordinates lie among Qt's positions (the desktop viewer's scaling).
    std::shared_ptr<const platform::ScreenMapping> mapping;
    // The screens; the first is the main one.
    std::shared_ptr<const platform::ScreenList> screens;
    // Where "SorvanLanguageDidChange" and the screens' changes are posted.
    std::shared_ptr<platform::NotificationCenter> notifications;
    // Makes the program the active application; optional.
    std::function<void()> activateApplication;
    // The members' icons in the layout; optional.
    std::shared_ptr<const platform::ApplicationIcons> icons;
    // The shared workspace's centre, where the active Space's changes are posted; optional.
    std::shared_ptr<platform::NotificationCenter> workspaceNotifications;
    // Where the drawer stands when open, in screen coordinates (none before it first opened);
    // optional. The drawer stays above the editor: a new editor is placed clear of it, or in
    // front of it where the screen leaves no room beside it.
    std::function<std::optional<WorkspaceRect>()> drawerFrame;
    // Called each time the window shows or hides (the drawer marks the cards of the Scenes
    // being edited); optional.
    std::function<void()> shownOrHidden;
};

// The window of one Scene editor, owning its model: a top-level window of 1080 x 700 points
// placed in screen coordinates (origin bottom left) through the mapping, at natural size. It
// keeps itself inside the part of its screen's visible frame the person sees at once, less 32
// points on every side (at least 880 x 580 where the screen allows), opens centred in the room
// the open drawer leaves (where that room is too narrow, in front of the drawer short of its
// corner with "···", or on the whole frame; a step right and down where another editor is open
// there), refuses the user's close while the model is busy (unless its save has waited
// past its bound for the disk), and
// titles itself in the language in effect. Closing only hides it. Main actor only.
class WorkspaceEditorController final : public WorkspaceEditorWindow,
                                        public WorkspaceEditorWindowing,
                                        public std::enable_shared_from_this<WorkspaceEditorController> {
    struct Token {};

public:
    static constexpr double margin = 32;
    static constexpr WorkspaceSize minimumWindowSize{880, 580};
    static constexpr WorkspaceSize initialSize{1080, 700};
    // How far an editor opens from one already open where it would open: right and down, so
    // that the title and the left edge of each show.
    static constexpr double cascadeStep = 24;
    // How much of the drawer's top right corner, where its "···" menu is, an editor in front of
    // the drawer leaves uncovered.
    static constexpr double drawerCornerInSight = 64;

    // The window is made hidden, fitted and centred on the main screen.
    static std::shared_ptr<WorkspaceEditorController> create(std::shared_ptr<WorkspaceEditorModel> model,
                                                             WorkspaceEditorControllerServices services);
    WorkspaceEditorController(Token, std::shared_ptr<WorkspaceEditorModel> model,
                              WorkspaceEditorControllerServices services);
    ~WorkspaceEditorController() override;

    const std::shared_ptr<WorkspaceEditorModel>& editorModel() const { return model_; }
    QWidget* windowWidget() const;

    // The frame in screen coordinates, and the limits the fit rule set (none before a fit).
    const WorkspaceRect& frame() const { return frame_; }
    std::optional<WorkspaceSize> minimumSize() const { return minimumSize_; }
    std::optional<WorkspaceSize> maximumSize() const { return maximumSize_; }
    // Places the window; what a user's move or resize reports too.
    void setFrame(const WorkspaceRect& frame);

    // Keeps the window inside `screen`'s visible frame less the margin, centred or where it is.
    // The part of `visible` beside the open drawer that is at least `minimumWidth` wide; where
    // there is none, the part short of the drawer's corner with "···", where that is wide enough;
    // else `visible`.
    WorkspaceRect roomBesideTheDrawer(const WorkspaceRect& visible, double minimumWidth) const;
    void fitWindow(const std::optional<platform::Screen>& screen, bool centered);
    // `frame` moved on by cascade steps while an editor of `open` has its top-left corner there
    // (within half a step), staying inside `area`: past its right or bottom edge it goes on
    // from the left or top edge. Where every place it reaches is taken, the last one.
    static WorkspaceRect cascaded(const WorkspaceRect& frame, const std::vector<WorkspaceRect>& open,
                                  const WorkspaceRect& area);
    // Moves the new window clear of the frames of the editors already open, inside its
    // screen's visible frame less the margin, and clear of the open drawer where it opened so.
    void openClearOf(const std::vector<WorkspaceRect>& open);
    // The part of the screen's visible frame the person sees at once (see ScreenMapping), less
    // the margin.
    WorkspaceRect usableFrame(const platform::Screen& screen) const;
    // The screen that holds most of the window; none when it overlaps none.
    std::optional<platform::Screen> screen() const;
    // What zooming sets: the screen's usable frame; `defaultFrame` without one.
    WorkspaceRect standardFrame(const WorkspaceRect& defaultFrame) const;
    // Zooms to the standard frame, or back to the frame before when zoomed already.
    void zoom();
    // Whether the user may close the window now: while the model is not busy, or while its save
    // waits past its bound for the disk.
    bool shouldClose() const;

    // WorkspaceEditorWindow.
    std::shared_ptr<WorkspaceSceneEditing> model() const override;
    bool isOpen() const override;
    void bringForward() override;
    bool holdsUnsavedEdit() const override;
    void askToDiscardEdit(std::function<void(bool discard)> answer) override;

    // WorkspaceEditorWindowing.
    void close() override;
    // The window, and the question it asks in front of it.
    void bringToFront() override;
    QPointer<QObject> chooserParent() const override;
    bool isShown() const override;

private:
    void placeWidget();
    // In front of the drawer where it overlaps the drawer's open frame; else below it.
    void keepInFrontOfTheDrawer();
    void updateTitle();
    // After Qt moved or resized the window: the new frame, and a fit when its screen changed.
    void widgetMoved();

    std::shared_ptr<WorkspaceEditorModel> model_;
    WorkspaceEditorControllerServices services_;
    std::unique_ptr<WorkspaceEditorWindowWidget> widget_;
    WorkspaceEditorView* content_ = nullptr;  // owned by the widget
    WorkspaceRect frame_;
    std::optional<WorkspaceSize> minimumSize_;
    std::optional<WorkspaceSize> maximumSize_;
    std::optional<platform::Screen> lastScreen_;
    std::optional<WorkspaceRect> unzoomedFrame_;
    bool placing_ = false;
    // Ends the language registration with the controller, so a replaced editor hears nothing.
    ObservationToken languageObservation_;
};

} // namespace sorvan
