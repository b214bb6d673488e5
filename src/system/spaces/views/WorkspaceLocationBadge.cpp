/*
 * Turns one presentation value into a row of labels and an optional status label, and replaces
 * them when a different value is set. The constructor makes the two layouts once; rebuild() then
 * deletes and recreates the labels inside them and finishes with applyColors(), which a palette
 * change also runs by itself. chips_ and presentation_.badges run in parallel, index for index,
 * because colours are looked up by position.
 */
#include "system/spaces/views/WorkspaceLocationBadge.h"

#include "system/spaces/views/WorkspaceLocationBadgeStyle.h"
#include "views/SymbolLabel.h"
#include "views/SystemFont.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace sorvan {

namespace {

constexpr int columnSpacing = 4;
constexpr int rowSpacing = 5;
// Capitals and digits of at least 9 pixels.
constexpr qreal fontSize = 12;
constexpr qreal chipCornerRadius = 5;
constexpr qreal statusCornerRadius = 4;
const QMarginsF chipPadding(6, 4, 6, 4);

} // namespace

WorkspaceLocationBadge::WorkspaceLocationBadge(WorkspaceLocationPresentation presentation, QWidget* parent)
    : QWidget(parent)
    , presentation_(std::move(presentation))
{
    // Passing this makes column_ the widget's own layout, and addLayout() below hands row_ to
    // column_, so neither layout needs a delete.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(columnSpacing);
    row_ = new QHBoxLayout;
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(rowSpacing);
    row_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column_->addLayout(row_);
    column_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rebuild();
}

void WorkspaceLocationBadge::setPresentation(WorkspaceLocationPresentation presentation)
{
    // The same badges drawn again would only cost: their texts are made with the presentation.
    if (presentation == presentation_)
        return;
    // Stored before the rebuild, because rebuild() reads its input from presentation_ alone.
    presentation_ = std::move(presentation);
    rebuild();
}

void WorkspaceLocationBadge::rebuild()
{
    // Deleting a widget also takes it out of its layout and its parent, so row_ needs no cleaning.
    // Pointers a caller got earlier from chips() or statusLine() dangle after this.
    for (views::SymbolLabel* chip : chips_) {
        delete chip;
    }
    chips_.clear();
    delete statusLine_;
    // Without the reset, a presentation that has no status would leave applyColors() working on a
    // deleted label.
    statusLine_ = nullptr;

    for (const WorkspaceLocationPresentation::Badge& badge : presentation_.badges) {
        auto* chip = new views::SymbolLabel(this);
        chip->setObjectName(badge.id);
        chip->setFont(views::systemFont(fontSize, QFont::Medium));
        chip->setSymbol(badge.symbol);
        chip->setText(badge.text);
        chip->setPadding(chipPadding);
        chip->setCornerRadius(chipCornerRadius);
        chip->setToolTip(badge.detail);
        // Read as one element, by its explanation rather than its short text.
        chip->setAccessibleName(badge.detail);
        row_->addWidget(chip);
        chips_.push_back(chip);
    }
    if (presentation_.status) {
        statusLine_ = new views::SymbolLabel(this);
        statusLine_->setObjectName(QStringLiteral("status"));
        statusLine_->setFont(views::systemFont(fontSize));
        statusLine_->setSymbol(QStringLiteral("exclamationmark.circle"));
        statusLine_->setText(*presentation_.status);
        statusLine_->setCornerRadius(statusCornerRadius);
        statusLine_->setToolTip(WorkspaceLocationBadgeStyle::statusHelp(presentation_));
        statusLine_->setAccessibleName(*presentation_.status);
        column_->addWidget(statusLine_, 0, Qt::AlignLeft);
    }
    // Runs last because it walks the finished chips_ and statusLine_; new labels have been given
    // no colours before this call.
    applyColors();
    updateGeometry();
}

void WorkspaceLocationBadge::applyColors()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        chips_[i]->setForeground(WorkspaceLocationBadgeStyle::chipColor(presentation_.badges[i].colorIndex, appearance));
        chips_[i]->setBackground(WorkspaceLocationBadgeStyle::chipBackground(appearance));
    }
    if (statusLine_) {
        statusLine_->setForeground(views::secondaryColor(appearance));
    }
}

void WorkspaceLocationBadge::changeEvent(QEvent* event)
{
    // A switch between light and dark needs new colours only, so the labels are kept.
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
    QWidget::changeEvent(event);
}

} // namespace sorvan
