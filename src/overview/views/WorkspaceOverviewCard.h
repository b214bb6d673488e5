#pragma once

#include "overview/OverviewWorkspaceCard.h"
#include "overview/views/CardHoverHighlight.h"
#include "overview/views/OverviewCardServices.h"
#include "localisation/AppLanguage.h"
#include "views/Appearance.h"

#include <QMessageBox>
#include <QPointer>

#include <optional>
#include <QWidget>

#include <functional>

class QAbstractButton;


namespace sorvan {

class CardCircleButton;
class WorkspaceCardFace;
class WorkspaceLayoutDiagram;

// The drawer's card of one saved Scene: a miniature of its layout and its name (with a green
// dot while it counts as applied, and a mark while a migration of it is pending). Clicking it applies the Scene; two round buttons in the
// bottom corner open its editor and delete it (a line round the card while the editor is open), the latter after a question modal to the
// drawer, whose safe answer is the default (refreshes go on meanwhile). While the Scene opens,
// closes or is deleted every control is disabled; while it is being applied they give way to
// a round button in the other bottom corner that cancels the apply, and the card's tooltip says
// so. A Scene without members cannot be applied. The keyboard stays on the card through these
// changes: on the ✕ while the Scene is applied, back on the control the person used once it can
// act again. Main thread only.
class WorkspaceOverviewCard final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onApply;
        std::function<void()> onShow;
        std::function<void()> onDelete;
        std::function<void()> onCancelApply;
    };

    static constexpr qreal padding = 10;
    static constexpr qreal bottomRowHeight = 38;
    static constexpr qreal spacing = 10;
    static constexpr qreal dotSide = 7;
    static constexpr qreal badgeSide = 11;
    // The line round a card whose Scene's editor is open, and its colour.
    static constexpr int editorOpenWidth = 2;
    static QColor editorOpenColour(views::Appearance appearance);
    // How long, in seconds, the spot the stop button leaves as the apply ends takes no click:
    // one aimed at the stop as it went would apply the Scene again.
    static constexpr double stopSpotGrace = 0.6;

    WorkspaceOverviewCard(OverviewCardServices services, QWidget* parent = nullptr);
    ~WorkspaceOverviewCard() override;

    // Redraws what changed; the hover state and an open confirmation stay.
    void setContent(OverviewWorkspaceCard card, Actions actions);
    // The apply a press asked for has ended, or never started: the card shows its Scene's
    // status again. Until then, or until that status shows the apply, the card is busy with
    // its ✕ from the press on.
    void endApplyRequest();
    // Busy with an apply: asked for by a press on the card, or under way by the Scene's status.
    bool isApplying() const;
    void setContrast(views::Contrast contrast);

    const OverviewWorkspaceCard& card() const { return card_; }
    bool isHovered() const { return hover_.isHovered(); }
    bool showsHighlight() const { return hover_.isHovered() && isApplyEnabled(card_); }
    // How far the highlight is in as drawn now: it eases in and out after the hover, and shows
    // nothing at once while the card cannot be used.
    qreal highlightAmount() const { return isApplyEnabled(card_) ? hover_.amount() : 0; }
    bool isDeleteConfirmationPresented() const { return !confirmation_.isNull(); }

    // Parts, for tests.
    QAbstractButton* face() const;
    CardCircleButton* editButton() const { return edit_; }
    CardCircleButton* deleteButton() const { return delete_; }
    // Shown while the Scene is being applied, at the leading end of the bottom row, where no
    // other button ever stands.
    CardCircleButton* cancelApplyButton() const { return cancelApply_; }
    // Whether a press at `position` (the card's coordinates) is one aimed at the stop button
    // that left that spot just now, as the apply ended.
    bool isStopSpotGuarded(const QPoint& position) const;
    WorkspaceLayoutDiagram* diagram() const { return diagram_; }
    QMessageBox* confirmation() const { return confirmation_; }
    // Where the name row is drawn, in the card's coordinates: right above the bottom row, as a
    // window card's title, so that the names of a grid row share one line with and without
    // a layout miniature.
    QRectF nameRect() const;

    // Opening, closing or deleting.
    static bool isTransient(const WorkspaceRuntimeStatus& status);
    // Being applied: the apply can be cancelled from the card.
    static bool isBeingApplied(const WorkspaceRuntimeStatus& status);
    // Open, or awaiting windows with at least one member placed. A partial Scene is not: its
    // apply did not complete, so the dot would claim what is not there.
    static bool isApplied(const WorkspaceRuntimeStatus& status);
    static bool isApplyEnabled(const OverviewWorkspaceCard& card);
    static bool areButtonsEnabled(const OverviewWorkspaceCard& card);
    // The mark before the name of a Scene with a pending migration: it tells the Scene apart
    // from one that applies as saved.
    enum class MigrationBadge { none, unfinished, cancelled };
    static MigrationBadge migrationBadge(const OverviewWorkspaceCard& card);
    // The name row's tooltip: the name, and what a pending migration means for the Scene.
    QString nameToolTip() const;

    // Why the card cannot be clicked when that is not plain from its look: a Scene saved
    // without windows; none otherwise. In the language in effect now.
    static std::optional<QString> applyUnavailableReason(const OverviewWorkspaceCard& card);
    // The face's tooltip at a point over the name row (`overName`) or elsewhere: the whole
    // name over the name, and the reason the card cannot be applied anywhere over it.
    static std::optional<QString> faceToolTip(const OverviewWorkspaceCard& card, bool overName);

    // Texts of a round button, in the language in effect now.
    static QString buttonToolTip(const QString& title, bool enabled);
    static QString buttonAccessibilityLabel(const QString& title, const QString& name);
    static QString buttonAccessibilityValue(bool enabled);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class WorkspaceCardFace;

    QRectF diagramRect() const;
    void relayout();
    void retitle();
    // The controls as the Scene's state and an apply asked for want them; the focus stays on the card.
    void showControls();
    void presentDeleteConfirmation();
    // The focus of the card's window, when this card or one of its controls has it.
    QWidget* heldFocus() const;
    // Where the card's keyboard focus belongs now.
    QWidget* keyboardStop();

    OverviewCardServices services_;
    OverviewWorkspaceCard card_;
    // The name as every text of the card shows it: on one line, isolated from the text around it.
    QString displayName_;
    Actions actions_;
    views::Contrast contrast_ = views::Contrast::standard;
    CardHoverHighlight hover_{*this, services_.picker};
    bool hasContent_ = false;
    std::optional<AppLanguage> language_;
    WorkspaceCardFace* face_;
    QWidget* diagramFrame_;
    WorkspaceLayoutDiagram* diagram_;
    CardCircleButton* edit_;
    CardCircleButton* delete_;
    CardCircleButton* cancelApply_;
    QPointer<QMessageBox> confirmation_;
    // The control that last had the keyboard while the card was at rest.
    QPointer<QWidget> restingFocus_;
    // A press asked for an apply whose start the Scene's status does not show yet.
    bool applyRequested_ = false;
    // Where the stop button stood when the apply ended, and when (the clock's uptime).
    std::optional<QRect> stopSpot_;
    double stopLeftAt_ = 0;
};

} // namespace sorvan
