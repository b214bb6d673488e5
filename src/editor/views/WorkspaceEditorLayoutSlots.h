#pragma once

#include "editor/views/WorkspaceEditorSlotGeometry.h"
#include "foundation/Observable.h"

#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;

namespace sorvan::platform {
class ApplicationIcons;
}

namespace sorvan {

class WorkspaceEditorLayoutSlot;
class WorkspaceEditorModel;

// The editor's layout canvas: the chosen screen drawn to fit the widget with one slot per
// layout position, or "没有可用屏幕" when there is no screen that can be drawn. Slots select
// their position, remove their member and take drops through onDrop. Main actor only.
class WorkspaceEditorLayoutSlots final : public QWidget {
    Q_OBJECT

public:
    WorkspaceEditorLayoutSlots(std::shared_ptr<WorkspaceEditorModel> model,
                               std::shared_ptr<const platform::ApplicationIcons> icons, QWidget* parent = nullptr);
    ~WorkspaceEditorLayoutSlots() override;

    // Dropped text items and the position dropped on; says whether the drop was taken.
    std::function<bool(const QStringList&, const QUuid&)> onDrop;

    // The editor's edit lock, which disables every slot.
    void setEditingLocked(bool locked);

    void refresh();
    void retranslate();

    // The screen picture and its slots as placed now; none without a screen.
    const std::optional<WorkspaceEditorSlotArea>& area() const { return area_; }
    // The slots shown, in tile order.
    std::vector<WorkspaceEditorLayoutSlot*> slotWidgets() const;
    QWidget* unavailableView() const { return unavailable_; }
    // The height at which every slot of the chosen screen's layout reads (see
    // WorkspaceEditorLayoutSlot::readableSize) at the widget's width now.
    int readableHeight() const;

    static constexpr qreal cornerRadius = 12;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where the picture's top-left corner lies in the widget.
    QPointF pictureOrigin() const;
    void applyColors();

    std::shared_ptr<WorkspaceEditorModel> model_;
    std::shared_ptr<const platform::ApplicationIcons> icons_;
    std::optional<WorkspaceEditorSlotArea> area_;
    std::map<QUuid, WorkspaceEditorLayoutSlot*> slots_;
    QWidget* unavailable_;
    QLabel* unavailableSymbol_;
    QLabel* unavailableTitle_;
    bool editingLocked_ = false;
    std::vector<ObservationToken> observations_;
};

} // namespace sorvan
