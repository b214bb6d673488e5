#include "editor/views/WorkspaceEditorLayoutSlot.h"

#include "app/theme/SorvanAccent.h"
#include "editor/views/WorkspaceApplicationIcon.h"
#include "localisation/L10n.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

constexpr int plusSide = 22;
constexpr int removeSide = 16;
constexpr int removePadding = 8;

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
    auto* face = new QVBoxLayout(this);
    face->setContentsMargins(14, 14, 14, 14);
    face->setSpacing(8);
    face->addStretch(1);
    plus_->setFixedSize(plusSide, plusSide);
    face->addWidget(plus_, 0, Qt::AlignHCenter);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    face->addWidget(title_);
    detail_->setTextFormat(Qt::PlainText);
    detail_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    detail_->setWordWrap(true);
    detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    detail_->setFont(views::systemFont(10));
    face->addWidget(detail_);
    face->addStretch(1);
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
    setMember(std::nullopt);
    retranslate();
}

void WorkspaceEditorLayoutSlot::setMember(std::optional<Member> member)
{
    if (faceShown_ && member == member_)
        return;
    faceShown_ = true;
    const bool otherIcon = !member_ || !member || member_->bundleIdentifier != member->bundleIdentifier;
    member_ = std::move(member);
    if (otherIcon) {
        delete icon_;
        icon_ = nullptr;
        if (member_) {
            icon_ = new WorkspaceApplicationIcon(icons_, member_->bundleIdentifier, this);
            icon_->setFixedSize(iconSide, iconSide);
            static_cast<QVBoxLayout*>(layout())->insertWidget(2, icon_, 0, Qt::AlignHCenter);
        }
    }
    plus_->setVisible(!member_);
    // The member's title keeps to one line; the invitation wraps in a narrow slot.
    title_->setWordWrap(!member_);
    remove_->setVisible(member_.has_value());
    remove_->raise();
    if (member_) {
        title_->setFont(views::systemFont(13, QFont::Bold));
        title_->setText(member_->title);
        detail_->setText(member_->detail);
        detail_->show();
    } else {
        title_->setFont(views::systemFont(12));
        title_->setText(lookedUp("将窗口或 App 拖到这里"));
        detail_->hide();
    }
    applyColors();
}

void WorkspaceEditorLayoutSlot::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void WorkspaceEditorLayoutSlot::retranslate()
{
    remove_->setToolTip(lookedUp("移除此布局成员"));
    remove_->setAccessibleName(lookedUp("移除此布局成员"));
    if (!member_)
        title_->setText(lookedUp("将窗口或 App 拖到这里"));
}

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
    // Two lines at most for the window note.
    detail_->setMaximumHeight(2 * detail_->fontMetrics().lineSpacing());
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
    painter.fillPath(ground, selected_ ? fill : views::controlBackgroundColor(appearance));
    // Stroked inside the edge.
    painter.setPen(QPen(selected_ ? accent : border, 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
}

void WorkspaceEditorLayoutSlot::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onSelect)
        onSelect();
}

void WorkspaceEditorLayoutSlot::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void WorkspaceEditorLayoutSlot::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void WorkspaceEditorLayoutSlot::dropEvent(QDropEvent* event)
{
    const bool taken = onDrop && onDrop(QStringList{event->mimeData()->text()});
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace sorvan
