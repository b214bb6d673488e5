/*
 * Lays out a small form once, then brings it up to date from one content value each time
 * setContent runs. That call refreshes the fixed texts, refills and selects the two lists, swaps
 * the target's widgets for the no-target text or back, and ends by fitting the width. Choices and
 * the move request leave through callbacks, which may be unset. The lists signal for code as well
 * as for the user, so setContent holds filling_ true while it touches them.
 */
#include "editor/views/WorkspaceLocationPicker.h"

#include "localisation/L10n.h"
#include "system/spaces/views/WorkspaceLocationBadge.h"
#include "views/ElidingComboBox.h"
#include "views/LineBreaks.h"
#include "views/SystemFont.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// The colour comes from a palette role, so these labels follow the palette instead of a fixed
// grey.
QLabel* secondaryLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

WorkspaceLocationPicker::WorkspaceLocationPicker(QWidget* parent)
    : QWidget(parent)
    , title_(new QLabel(this))
    , pickers_(new QFormLayout())
    , displaysTitle_(new QLabel(this))
    , displays_(new views::ElidingComboBox(this))
    , spacesTitle_(new QLabel(this))
    , spaces_(new views::ElidingComboBox(this))
    , noTarget_(secondaryLabel(this))
    , badge_(new WorkspaceLocationBadge(WorkspaceLocationPresentation::empty(), this))
    , members_(secondaryLabel(this))
    , move_(new QPushButton(this))
    , diagnostic_(secondaryLabel(this))
{
    setFixedWidth(usualWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    title_->setFont(views::systemFont(13, QFont::DemiBold));
    column->addWidget(title_);
    // The picker widens for its rows (see fitWidth); a display name longer than the widest
    // picker ends in "…" instead of pushing the labels out, and the open list shows it whole.
    for (QComboBox* picker : {displays_, spaces_}) {
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker->setMinimumContentsLength(12);
    }
    pickers_->addRow(displaysTitle_, displays_);
    pickers_->addRow(spacesTitle_, spaces_);
    // The form layout was made without a parent; from here this widget's layout owns it.
    column->addLayout(pickers_);
    column->addWidget(noTarget_);
    column->addWidget(badge_);
    members_->setWordWrap(true);
    column->addWidget(members_);
    // Sorvan's fixed action tint, as every prominent button of the editor has.
    move_->setStyleSheet(QStringLiteral("QPushButton { background: #086373; color: white; border: none;"
                                        " border-radius: 5px; padding: 4px 12px; }"
                                        " QPushButton:disabled { background: rgba(8, 99, 115, 0.35); }"));
    column->addWidget(move_, 0, Qt::AlignLeft);
    diagnostic_->setWordWrap(true);
    diagnostic_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    diagnostic_->setFont(views::systemFont(12));
    column->addWidget(diagnostic_);

    // clear(), the first addItem() and setCurrentIndex() all emit this signal, so filling_ keeps
    // setContent from reporting its own changes as choices. Index -1 means no row is selected and
    // there is no key to report.
    connect(displays_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!filling_ && index >= 0 && onDisplayChosen)
            onDisplayChosen(displays_->itemData(index).toString());
    });
    connect(spaces_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!filling_ && index >= 0 && onSpaceChosen)
            onSpaceChosen(spaces_->itemData(index).toULongLong());
    });
    connect(move_, &QPushButton::clicked, this, [this] {
        if (onMove)
            onMove();
    });
    retranslate();
}

void WorkspaceLocationPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A mid grey stands out by 3:1 from a light and from a dark window alike.
    painter.setPen(QPen(QColor(0x7a, 0x7a, 0x7e), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-point inset keeps the pen inside the widget: at a width of 360 the side lines are
    // centred on 0.5 and 359.5 and cover 0 to 1 and 359 to 360.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void WorkspaceLocationPicker::retranslate()
{
    title_->setText(lookedUp("更改 Scene 位置"));
    displaysTitle_->setText(lookedUp("屏幕"));
    spacesTitle_->setText(lookedUp("桌面"));
    noTarget_->setText(lookedUp("没有可确认的普通桌面目标"));
    move_->setText(lookedUp("移动 Scene 到这里"));
}

// The fixed texts are looked up again on each call, so a change of language shows here with the
// next content.
void WorkspaceLocationPicker::setContent(const WorkspaceLocationPickerContent& content)
{
    retranslate();
    filling_ = true;
    // Refilled only when the choices changed, so a list the user has open stays open.
    if (content.displays != displayItems_) {
        displays_->clear();
        for (const auto& [id, text] : content.displays)
            displays_->addItem(text, id);
        displayItems_ = content.displays;
    }
    // Looked up even when the rows stayed, so a choice that the content did not adopt goes back to
    // its target. A key missing from the list gives -1, which clears the selection that filling
    // left on the first row.
    const int display = displays_->findData(content.targetDisplayID);
    if (displays_->currentIndex() != display)
        displays_->setCurrentIndex(display);
    if (content.spaces != spaceItems_) {
        spaces_->clear();
        for (const auto& [id, text] : content.spaces)
            spaces_->addItem(text, QVariant::fromValue<qulonglong>(id));
        spaceItems_ = content.spaces;
    }
    // The number is wrapped as qulonglong, the type its rows were stored with, so that findData
    // compares like with like.
    const int space = spaces_->findData(QVariant::fromValue<qulonglong>(content.targetSpaceID));
    if (spaces_->currentIndex() != space)
        spaces_->setCurrentIndex(space);
    filling_ = false;

    noTarget_->setVisible(!content.target);
    badge_->setVisible(content.target.has_value());
    members_->setVisible(content.target.has_value());
    move_->setVisible(content.target.has_value());
    if (content.target)
        badge_->setPresentation(*content.target);
    members_->setText(views::withEndHeldTogether(content.memberText));
    move_->setEnabled(content.moveEnabled);
    diagnostic_->setVisible(content.diagnostic.has_value());
    diagnostic_->setText(content.diagnostic.value_or(QString()));
    // The width comes first, so that adjustSize works under the new fixed width and not the
    // previous one.
    fitWidth();
    adjustSize();
}

// Adds up margins, the wider label, the gap and the wider list. With 40 of margins, labels of 30,
// a gap of 6 and rows of 400 + 6 the width is 482; rows of 200 would give 282, raised to 360, and
// rows of 500 give 582, cut to 540.
void WorkspaceLocationPicker::fitWidth()
{
    const QMargins margins = layout()->contentsMargins();
    const int labels = std::max(displaysTitle_->sizeHint().width(), spacesTitle_->sizeHint().width());
    // A little air between the longest text and the arrow.
    const int boxes = std::max(displays_->wholeRowsWidth(), spaces_->wholeRowsWidth()) + 6;
    const int wanted = margins.left() + labels + pickers_->horizontalSpacing() + boxes + margins.right();
    setFixedWidth(std::clamp(wanted, usualWidth, widestWidth));
}

} // namespace sorvan
