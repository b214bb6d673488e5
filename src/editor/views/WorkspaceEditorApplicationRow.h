#pragma once

#include "system/spaces/WorkspaceLocationPresentation.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace sorvan {

class WorkspaceLocationBadge;

// One entry of the editor's application list: the application's icon and title, for a
// window its title and location badge, and a note on how the application takes part. A
// click, or Space or Return while it has the focus, calls onClick; a row with a drag payload
// drags it as plain text.
class WorkspaceEditorApplicationRow final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { window, launch, readError };

    struct Content {
        QPixmap icon;
        QString title;
        // Window rows: the window's title as it stands (possibly empty) and where it is.
        std::optional<QString> windowTitle;
        WorkspaceLocationPresentation location;
        // The recorded read failure of the application; none when its windows were read.
        std::optional<QString> readFailure;
        QString help;
        QString dragPayload;  // empty: not draggable

        friend bool operator==(const Content& a, const Content& b)
        {
            return a.icon.cacheKey() == b.icon.cacheKey() && a.title == b.title && a.windowTitle == b.windowTitle
                && a.location == b.location && a.readFailure == b.readFailure && a.help == b.help
                && a.dragPayload == b.dragPayload;
        }
    };

    explicit WorkspaceEditorApplicationRow(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    void setContent(Content content);
    const Content& content() const { return content_; }

    std::function<void()> onClick;

    // What the row shows; for tests.
    QLabel* titleLabel() const { return title_; }
    QLabel* windowTitleLabel() const { return windowTitle_; }
    QLabel* noteLabel() const { return note_; }
    WorkspaceLocationBadge* badge() const { return badge_; }

    static constexpr int padding = 8;
    static constexpr int iconSide = 30;
    static constexpr qreal cornerRadius = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    Kind kind_;
    Content content_;
    QLabel* icon_;
    QLabel* title_;
    QWidget* windowLine_ = nullptr;
    QLabel* windowTitle_ = nullptr;
    WorkspaceLocationBadge* badge_ = nullptr;
    QLabel* note_;
    std::optional<QPoint> pressedAt_;
};

} // namespace sorvan
