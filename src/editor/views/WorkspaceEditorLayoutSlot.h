#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace sorvan::platform {
class ApplicationIcons;
}

namespace sorvan {

class WorkspaceApplicationIcon;

// One layout position in the editor's screen picture: an invitation to fill it, or its
// member's icon, title and window note with a button that removes the member. A click, or
// Space or Return while it has the focus (it is a stop of the Tab order), selects it; dropped
// text goes to onDrop, which says whether it was taken.
class WorkspaceEditorLayoutSlot final : public QWidget {
    Q_OBJECT

public:
    struct Member {
        QString bundleIdentifier;
        QString title;
        QString detail;

        friend bool operator==(const Member&, const Member&) = default;
    };

    WorkspaceEditorLayoutSlot(QUuid position, std::shared_ptr<const platform::ApplicationIcons> icons,
                              QWidget* parent = nullptr);

    const QUuid& position() const { return position_; }
    void setMember(std::optional<Member> member);
    const std::optional<Member>& member() const { return member_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // While something that may be dropped is dragged over it: it lights up as where it would go.
    bool isDropTarget() const { return dropTarget_; }
    void retranslate();

    std::function<void()> onSelect;
    std::function<void()> onRemove;
    std::function<bool(const QStringList&)> onDrop;

    QPushButton* removeButton() const { return remove_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    // The member's icon; null for an empty slot.
    WorkspaceApplicationIcon* iconWidget() const { return icon_; }

    static constexpr qreal cornerRadius = 8;
    static constexpr int iconSide = 38;

    // The smallest slot in which a member reads as placeFace stacks it: its icon, then a name of
    // about eight characters whole and a line of its window note, two lines of text.
    static QSize readableSize();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColors();
    // Places the mark (icon or plus), the title and the note for the slot's size.
    void placeFace();

    QUuid position_;
    std::shared_ptr<const platform::ApplicationIcons> icons_;
    std::optional<Member> member_;
    bool selected_ = false;
    bool dropTarget_ = false;
    bool faceShown_ = false;
    QLabel* plus_;
    WorkspaceApplicationIcon* icon_ = nullptr;
    QLabel* title_;
    QLabel* detail_;
    QPushButton* remove_;
};

} // namespace sorvan
