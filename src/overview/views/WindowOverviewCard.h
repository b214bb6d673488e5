#pragma once

#include "foundation/Geometry.h"
#include "localisation/AppLanguage.h"
#include "model/WindowLayoutSelection.h"
#include "model/WindowPositionDiagram.h"
#include "overview/OverviewCardActionState.h"
#include "overview/views/CardHoverHighlight.h"
#include "overview/views/OverviewCardServices.h"
#include "system/spaces/WorkspaceLocationPresentation.h"
#include "views/Appearance.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;

namespace sorvan {

class CardCircleButton;
class WindowCardFace;
class WindowLayoutButton;
class WindowLocationBadges;

// The drawer's card of one window: application windows, unreadable applications and
// file-manager windows all draw as this. A preview of the window's place on its screen (or
// the application's icon with "位置未知"), a status badge over it, the title, and along the
// bottom the location badges, the layout button and the close button. Clicking the card
// raises the window. It shows ready texts and states and calls the actions it is given,
// never one whose control is not enabled. Main thread only.
class WindowOverviewCard final : public QWidget {
    Q_OBJECT

public:
    // What a status tells: something to look into (a failure, a reading not current), marked
    // with the warning symbol, or only a state of the window (minimised), marked as such.
    enum class StatusKind { warning, state };

    struct Content {
        QString applicationName;
        QString bundleIdentifier;
        QString title;
        // The window's frame, top-left origin on the main display; none when unknown.
        std::optional<WorkspaceRect> bounds;
        bool isStale = false;  // the preview is dimmed
        std::optional<QString> status;
        StatusKind statusKind = StatusKind::warning;
        std::optional<QString> diagnostic;
        WorkspaceLocationPresentation location;
        OverviewCardActionState raiseAction = OverviewCardActionState::enabled();
        OverviewCardActionState closeAction = OverviewCardActionState::enabled();
        OverviewCardActionState layoutAction = OverviewCardActionState::enabled();
        std::optional<QString> layoutFailure;

        friend bool operator==(const Content&, const Content&) = default;
    };

    struct Actions {
        std::function<void()> onRaise;
        std::function<void()> onClose;
        std::function<void(const WindowLayoutSelection&)> onLayout;
    };

    // Where the diagram draws inside a preview drawing of a given size (the preview less 4
    // on every side): the window's rectangle, and the icon's square centred on the part of
    // the window inside the screen's visible frame, at most 36 wide. The icon is empty when
    // no part of the window is inside.
    struct DiagramGeometry {
        QRectF window;
        QRectF icon;
    };

    static constexpr qreal padding = 10;
    static constexpr qreal bottomRowHeight = 38;
    static constexpr qreal spacing = 8;
    static constexpr qreal previewInset = 4;
    static constexpr qreal maximumIconSide = 36;
    static constexpr qreal fallbackIconSide = 30;

    WindowOverviewCard(OverviewCardServices services, QWidget* parent = nullptr);
    ~WindowOverviewCard() override;

    // Redraws what changed; the hover state and an open layout picker stay.
    void setContent(Content content, Actions actions);
    void setContrast(views::Contrast contrast);

    const Content& content() const { return content_; }
    const std::optional<WindowPositionDiagram>& diagram() const { return diagram_; }
    bool isHovered() const { return hover_.isHovered(); }
    // Whether the surface shows its highlight: hovered while raising is possible.
    bool showsHighlight() const { return hover_.isHovered() && content_.raiseAction.isEnabled(); }
    // How far the highlight is in as drawn now: it eases in and out after the hover, and shows
    // nothing at once while the card cannot be used.
    qreal highlightAmount() const { return content_.raiseAction.isEnabled() ? hover_.amount() : 0; }

    // Parts, for tests.
    QAbstractButton* face() const;
    QWidget* statusBadge() const { return statusBadge_; }
    WindowLocationBadges* locationBadges() const { return badges_; }
    WindowLayoutButton* layoutButton() const { return layoutButton_; }
    CardCircleButton* closeButton() const { return closeButton_; }
    // Where the title is drawn, in the card's coordinates: right above the bottom row, so that
    // in a grid row, where every card is as high as the highest, the titles share one line
    // whatever the height of each preview.
    QRectF titleRect() const;

    // The screen a diagram may use: the display's bounds as the frame, the visible frame
    // moved into the same top-left coordinates; none without a screen number.
    static std::optional<WindowPositionDiagram::Screen> diagramScreen(const platform::Screen& screen,
                                                                     const platform::DisplayServices& displays);
    static std::optional<WindowPositionDiagram> positionDiagram(const std::vector<platform::Screen>& screens,
                                                                const platform::DisplayServices& displays,
                                                                const std::optional<WorkspaceRect>& bounds);
    static DiagramGeometry diagramGeometry(const WorkspaceRect& relativeWindowFrame, QSizeF drawing);
    // Width over height of the preview: the diagram's screen, else 16:9.
    static qreal previewAspectRatio(const std::optional<WindowPositionDiagram>& diagram);

    // Texts, in the language in effect now.
    static QString accessibilityLabel(const Content& content);
    static QString accessibilityValue(const Content& content);
    static QString closeToolTip(const OverviewCardActionState& closeAction);
    static QString closeAccessibilityLabel(const Content& content);
    // The status badge's tool tip: the status, then the diagnostic, joined as the language in
    // effect joins them ("：" in Chinese, ": " in English); none without a status.
    static std::optional<QString> statusToolTip(const Content& content);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class WindowCardFace;

    QRectF previewRect() const;
    void relayout();
    void retitle();

    OverviewCardServices services_;
    Content content_;
    Actions actions_;
    std::optional<WindowPositionDiagram> diagram_;
    views::Contrast contrast_ = views::Contrast::standard;
    CardHoverHighlight hover_{*this, services_.picker};
    bool hasContent_ = false;
    std::optional<AppLanguage> language_;
    WindowCardFace* face_;
    QWidget* statusBadge_;
    WindowLocationBadges* badges_;
    WindowLayoutButton* layoutButton_;
    CardCircleButton* closeButton_;
};

} // namespace sorvan
