/*
 * Draws one layout position as a card and turns clicks, keys and drops on it into calls of its
 * three callbacks. setMember decides what the card holds, applyColors renders the symbols and text
 * colours, and placeFace measures, cuts and places the parts by hand, so it has to run again after
 * a change of size, text or font. The selection and drop highlights touch no child widget: they
 * are flags that paintEvent reads. The constructor calls setMember before retranslate, since
 * placeFace measures with the title font that setMember sets.
 */
#include "editor/views/WorkspaceEditorLayoutSlot.h"

#include "editor/views/WorkspaceApplicationIcon.h"
#include "localisation/L10n.h"
#include "views/Appearance.h"
#include "views/ElidedText.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanAccent.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

constexpr int plusSide = 22;
constexpr int removeSide = 16;
constexpr int removePadding = 8;

// The height the lines take as a label draws them: the last line's descenders included, which
// a count of line spacings leaves out where the font's leading is negative.
int drawnHeight(const QFontMetrics& metrics, int width, const QString& text)
{
    return metrics.boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), Qt::AlignTop | Qt::TextWordWrap, text)
        .height();
}

} // namespace

WorkspaceEditorLayoutSlot::WorkspaceEditorLayoutSlot(QUuid position,
                                                     std::shared_ptr<const platform::ApplicationIcons> icons,
                                                     QWidget* parent)
    : QWidget(parent)
    , position_(position)
    , icons_(std::move(icons))
    , plus_(new QLabel(this))
    , title_(new QLabel(this))
    , detail_(new QLabel(this))
    , remove_(new QPushButton(this))
{
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The face is placed by hand (placeFace): stacked where the slot is high enough, the
    // texts beside the icon where it is not, and texts that do not fit cut with "…".
    plus_->setAlignment(Qt::AlignCenter);
    // Titles and notes may hold characters that look like markup, so they are shown as plain text.
    // With wrapping off, a label breaks a line only where the text itself has a line break.
    for (QLabel* text : {title_, detail_}) {
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(false);
    }
    detail_->setFont(views::systemFont(12));
    // The face is the select button: clicks on its parts reach the slot.
    for (QWidget* part : {static_cast<QWidget*>(plus_), static_cast<QWidget*>(title_), static_cast<QWidget*>(detail_)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    remove_->setFlat(true);
    remove_->setFixedSize(removeSide + 2 * removePadding, removeSide + 2 * removePadding);
    remove_->setIconSize(QSize(removeSide, removeSide));
    remove_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (onRemove)
            onRemove();
    });
    // There is no member yet, so this equals the present state; faceShown_, still false, lets the
    // call through all the same.
    setMember(std::nullopt);
    retranslate();
}

void WorkspaceEditorLayoutSlot::setMember(std::optional<Member> member)
{
    if (faceShown_ && member == member_)
        return;
    faceShown_ = true;
    // Worked out before the move below, while both members can still be compared. A new title or
    // note for the same application keeps the icon widget.
    const bool otherIcon = !member_ || !member || member_->bundleIdentifier != member->bundleIdentifier;
    member_ = std::move(member);
    if (otherIcon) {
        delete icon_;
        icon_ = nullptr;
        if (member_) {
            icon_ = new WorkspaceApplicationIcon(icons_, member_->bundleIdentifier, this);
            icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
            icon_->show();
        }
    }
    // placeFace sets the visibility of the mark in use and leaves the other alone, so the plus has
    // to be hidden here once there is a member.
    plus_->setVisible(!member_);
    remove_->setVisible(member_.has_value());
    title_->setFont(member_ ? views::systemFont(13, QFont::Bold) : views::systemFont(12));
    applyColors();
    placeFace();
}

void WorkspaceEditorLayoutSlot::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

QSize WorkspaceEditorLayoutSlot::readableSize()
{
    // placeFace's widest margin and its gaps between the mark, the title and the note.
    constexpr int margin = 14;
    constexpr int gap = 8;
    const QFontMetrics title(views::systemFont(13, QFont::Bold));
    const QFontMetrics detail(views::systemFont(12));
    // With a title 16 high, average characters 8 wide and note lines of 15, this gives 92 by 113.
    // placeFace then has 85 inside its margins: 38 + 8 + 16 + 8 leaves 15, one note line.
    return {2 * margin + 8 * title.averageCharWidth(),
            2 * margin + iconSide + gap + title.height() + gap + detail.lineSpacing()};
}

void WorkspaceEditorLayoutSlot::retranslate()
{
    remove_->setToolTip(lookedUp("移除此布局成员"));
    remove_->setAccessibleName(lookedUp("移除此布局成员"));
    placeFace();
}

void WorkspaceEditorLayoutSlot::placeFace()
{
    const QString title = member_ ? member_->title : lookedUp("将窗口或 App 拖到这里");
    const QString detail = member_ ? member_->detail : QString();
    // Small slots give up margin first: a shorter side of 52 or more keeps 14, one of 40 gets 8,
    // and 32 or less gets 4.
    const int margin = std::clamp((std::min(width(), height()) - 24) / 2, 4, 14);
    const QRect content = rect().adjusted(margin, margin, -margin, -margin);
    const QFontMetrics titleMetrics(title_->font());
    const QFontMetrics detailMetrics(detail_->font());
    const int titleLine = titleMetrics.height();
    const int detailLine = detailMetrics.lineSpacing();
    const int mark = member_ ? iconSide : plusSide;
    QWidget* markWidget = member_ ? static_cast<QWidget*>(icon_) : plus_;
    constexpr int gap = 8;
    // The member's title keeps to one line; the invitation may take two.
    const int titleLines = member_ ? 1 : 2;
    QString shownTitle;
    QString shownDetail;
    QRect markRect;
    QRect titleRect;
    QRect detailRect;
    // With margins of 14, a member whose title line is 16 high needs 38 + 8 + 16 = 62 inside them,
    // so it stacks from a slot height of 90. At 80 there are 52, and the texts go beside the icon.
    if (content.height() >= mark + gap + titleLine && content.width() >= mark) {
        // Stacked and centred: the mark, the title, then as much of the note as fits.
        const int wide = content.width();
        shownTitle = views::elidedToLines(title, title_->font(), wide,
                                          std::min(titleLines, (content.height() - mark - gap) / titleLine));
        const int titleHeight = drawnHeight(titleMetrics, wide, shownTitle);
        // Whole note lines left after a second gap: with 100 inside, a title 16 high and note
        // lines of 15, 30 remain and the note may take two. In a tight slot this can be 0 or
        // negative.
        const int room = (content.height() - mark - gap - titleHeight - gap) / detailLine;
        shownDetail = detail.isEmpty() ? QString() : views::elidedToLines(detail, detail_->font(), wide, std::min(2, room));
        const int detailHeight = shownDetail.isEmpty() ? 0 : drawnHeight(detailMetrics, wide, shownDetail);
        const int total = mark + gap + titleHeight + (detailHeight ? gap + detailHeight : 0);
        int top = content.top() + (content.height() - total) / 2;
        // QRect::center rounds down, hence the + 1: content that starts at 14 and is 100 wide has
        // its centre at 63, so a mark of 38 starts at 45 with 31 free on both sides.
        markRect = QRect(content.center().x() - mark / 2 + 1, top, mark, mark);
        top += mark + gap;
        titleRect = QRect(content.left(), top, wide, titleHeight);
        detailRect = QRect(content.left(), top + titleHeight + gap, wide, detailHeight);
    } else {
        // Too low to stack: the mark at the leading edge, as high as the slot allows, the
        // texts beside it while a few characters fit, else the mark alone.
        const int side = std::min(mark, content.height());
        const int textLeft = content.left() + side + gap;
        // Clear of the remove button in the top trailing corner.
        const int reserved = member_ ? std::max(0, remove_->width() - margin) : 0;
        const int textWidth = content.right() + 1 - textLeft - reserved;
        const bool textFits = textWidth >= 3 * titleMetrics.averageCharWidth() && content.height() >= titleLine;
        const int lines = textFits ? content.height() / titleLine : 0;
        if (textFits) {
            shownTitle = views::elidedToLines(title, title_->font(), textWidth, std::min(titleLines, lines));
            const int titleHeight = drawnHeight(titleMetrics, textWidth, shownTitle);
            const int room = (content.height() - titleHeight) / detailLine;
            shownDetail =
                detail.isEmpty() ? QString() : views::elidedToLines(detail, detail_->font(), textWidth, std::min(2, room));
            const int detailHeight = shownDetail.isEmpty() ? 0 : drawnHeight(detailMetrics, textWidth, shownDetail);
            const int top = content.top() + (content.height() - titleHeight - detailHeight) / 2;
            titleRect = QRect(textLeft, top, textWidth, titleHeight);
            detailRect = QRect(textLeft, top + titleHeight, textWidth, detailHeight);
        }
        const int markLeft = textFits ? content.left() : content.center().x() - side / 2 + 1;
        markRect = QRect(markLeft, content.top() + (content.height() - side) / 2, side, side);
    }
    // Stacked texts start at the content's left edge and are centred; beside the mark they start
    // further right and are left aligned.
    const Qt::Alignment alignment = titleRect.left() == content.left() ? Qt::AlignHCenter : Qt::AlignLeft;
    title_->setAlignment(alignment | Qt::AlignTop);
    detail_->setAlignment(alignment | Qt::AlignTop);
    if (markWidget) {
        markWidget->setVisible(markRect.width() >= 8);
        markWidget->setGeometry(markRect);
    }
    title_->setText(shownTitle);
    title_->setGeometry(titleRect);
    title_->setVisible(!shownTitle.isEmpty());
    detail_->setText(shownDetail);
    detail_->setGeometry(detailRect);
    detail_->setVisible(!shownDetail.isEmpty());
    // What was cut or left out is whole in the tooltip.
    const auto cutShort = [](const QString& shown, const QString& whole) {
        // A text that ends in an ellipsis of its own and is shown whole does not count as cut, nor
        // does an empty one.
        const QChar ellipsis(0x2026);
        return !whole.isEmpty() && (shown.isEmpty() || (shown.endsWith(ellipsis) && !whole.endsWith(ellipsis)));
    };
    const bool cut = cutShort(shownTitle, title) || cutShort(shownDetail, detail);
    QStringList whole{title};
    if (!detail.isEmpty())
        whole.append(detail);
    setToolTip(cut ? whole.join(QLatin1Char('\n')) : QString());
    // setMember creates the icon after the button, so without this the icon would lie above it
    // where the two overlap.
    remove_->raise();
}

// The pixmaps and style sheets hold fixed colours, so this runs again on a palette change, and
// from setMember because the title's colour depends on whether there is a member.
void WorkspaceEditorLayoutSlot::applyColors()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const QColor secondary = views::secondaryColor(appearance);
    const qreal ratio = devicePixelRatioF();
    plus_->setPixmap(views::SymbolImage::pixmap(QStringLiteral("plus"), plusSide, secondary, ratio));
    remove_->setIcon(QIcon(views::SymbolImage::pixmap(QStringLiteral("xmark.circle.fill"), removeSide, secondary, ratio)));
    const QString secondaryStyle = QStringLiteral("color: %1;").arg(secondary.name(QColor::HexArgb));
    detail_->setStyleSheet(secondaryStyle);
    title_->setStyleSheet(member_ ? QString() : secondaryStyle);
}

void WorkspaceEditorLayoutSlot::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void WorkspaceEditorLayoutSlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    remove_->move(width() - remove_->width(), 0);
    placeFace();
}

void WorkspaceEditorLayoutSlot::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const QColor accent = sorvanAccent(appearance);
    QColor fill = accent;
    fill.setAlphaF(0.12f);
    QColor border = views::primaryColor(appearance);
    border.setAlphaF(0.14f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.6);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // A drop target counts as marked even when it is not selected; the stronger fill and the
    // thicker line tell it from a selected slot.
    if (dropTarget_)
        fill.setAlphaF(0.26f);
    const bool marked = selected_ || dropTarget_;
    painter.fillPath(ground, marked ? fill : views::controlBackgroundColor(appearance));
    // Stroked inside the edge.
    painter.setPen(QPen(marked ? accent : border, dropTarget_ ? 3 : 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
}

void WorkspaceEditorLayoutSlot::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onSelect)
        onSelect();
}

void WorkspaceEditorLayoutSlot::keyPressEvent(QKeyEvent* event)
{
    const bool acts = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is disregarded. With Shift, Control
    // or another modifier the key goes on to the base class.
    if (!acts || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A repeat from a held key is accepted but does nothing: the slot is selected once, and the
    // key does not travel on to the parent.
    if (!event->isAutoRepeat() && isEnabled() && onSelect)
        onSelect();
}

void WorkspaceEditorLayoutSlot::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    dropTarget_ = true;
    update();
}

void WorkspaceEditorLayoutSlot::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    dropTarget_ = false;
    update();
}

void WorkspaceEditorLayoutSlot::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void WorkspaceEditorLayoutSlot::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight is cleared here, whether or not the
    // text is taken. With no onDrop set, the drop counts as not taken.
    dropTarget_ = false;
    update();
    const bool taken = onDrop && onDrop(QStringList{event->mimeData()->text()});
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace sorvan
