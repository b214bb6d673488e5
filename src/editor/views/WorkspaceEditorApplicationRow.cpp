/*
 * Turns a Content value into the labels, badge and tooltips of one list row, and turns mouse and
 * key input into a drag or a call of onClick. The kind, fixed at construction, decides which child
 * widgets exist, and setContent() then fills them. Press, move and release share pressedAt_: a
 * started drag or a release clears it, so one press ends as a drag or as a click, not both. Label
 * colours are worked out from the palette at construction and again when it changes.
 */
#include "editor/views/WorkspaceEditorApplicationRow.h"

#include "localisation/L10n.h"
#include "system/spaces/views/WorkspaceLocationBadge.h"
#include "views/Appearance.h"
#include "views/SystemFont.h"

#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace sorvan {

namespace {

QString lookedUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

} // namespace

WorkspaceEditorApplicationRow::WorkspaceEditorApplicationRow(Kind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), icon_(new QLabel(this)), title_(new QLabel(this)), note_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(6);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(10);
    icon_->setFixedSize(iconSide, iconSide);
    icon_->setScaledContents(true);
    titleLine->addWidget(icon_);
    title_->setFont(views::systemFont(13));
    // Without this QLabel guesses the format, and a title holding something like "<b>" would be
    // drawn as rich text.
    title_->setTextFormat(Qt::PlainText);
    // Long titles are cut at the row's edge, not wrapped: one line each.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleLine->addWidget(title_, 1);
    column->addLayout(titleLine);
    // Other kinds leave windowTitle_ and badge_ null, so later code must test windowTitle_ before
    // it touches either.
    if (kind == Kind::window) {
        windowLine_ = new QWidget(this);
        auto* line = new QHBoxLayout(windowLine_);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        windowTitle_ = new QLabel(windowLine_);
        windowTitle_->setFont(views::systemFont(12));
        windowTitle_->setTextFormat(Qt::PlainText);
        windowTitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(windowTitle_, 1);
        badge_ = new WorkspaceLocationBadge(WorkspaceLocationPresentation::empty(), windowLine_);
        line->addWidget(badge_, 0, Qt::AlignRight | Qt::AlignVCenter);
        column->addWidget(windowLine_);
    }
    note_->setFont(views::systemFont(12));
    column->addWidget(note_);
    if (kind != Kind::readError)
        setCursor(Qt::PointingHandCursor);
    applyColors();
}

void WorkspaceEditorApplicationRow::setContent(Content content)
{
    // Icons compare by cache key, so a new pixmap with the same picture still counts as a change.
    // The title test lets the first call through even when the content equals the default one.
    if (content == content_ && !title_->text().isEmpty())
        return;
    // Compared before the move below, which overwrites the old location.
    const bool locationChanged = !(content.location == content_.location);
    content_ = std::move(content);
    icon_->setPixmap(content_.icon);
    title_->setText(content_.title);
    if (windowTitle_) {
        const QString title = content_.windowTitle.value_or(QString());
        windowTitle_->setText(title.isEmpty() ? lookedUp("未命名窗口") : title);
        windowTitle_->setToolTip(title);
        if (locationChanged)
            badge_->setPresentation(content_.location);
    }
    // Read failures are told on every row of the application; a launch note only without one.
    if (content_.readFailure) {
        note_->setText(lookedUp("窗口读取失败"));
        note_->setToolTip(*content_.readFailure);
        note_->show();
    } else if (kind_ != Kind::window) {
        note_->setText(lookedUp("应用场景时启动"));
        // Clears the failure text a previous content may have left here.
        note_->setToolTip(QString());
        note_->show();
    } else {
        note_->hide();
    }
    setToolTip(content_.help);
}

void WorkspaceEditorApplicationRow::applyColors()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    // HexArgb keeps the alpha of the secondary colour; the default name() would drop it and draw
    // the text opaque.
    const QString secondary =
        QStringLiteral("color: %1;").arg(views::secondaryColor(appearance).name(QColor::HexArgb));
    note_->setStyleSheet(secondary);
    if (windowTitle_)
        windowTitle_->setStyleSheet(secondary);
}

void WorkspaceEditorApplicationRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only the labels need this, since paintEvent() reads the palette each time it runs.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void WorkspaceEditorApplicationRow::paintEvent(QPaintEvent*)
{
    if (kind_ == Kind::readError)
        return;
    QColor fill = views::primaryColor(views::appearanceOf(palette()));
    // The faint fill of list entries: a tenth of the text colour, at 0.4.
    fill.setAlphaF(0.04f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(ground, fill);
}

void WorkspaceEditorApplicationRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void WorkspaceEditorApplicationRow::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 right and 3
    // down (9) may still become a click, while 6 and 4 (10) starts the drag.
    if (!pressedAt_ || content_.dragPayload.isEmpty()
        || (event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Cleared before exec(), which does not return until the drag ends, so a release that follows
    // is not taken for a click.
    pressedAt_.reset();
    auto* drag = new QDrag(this);
    auto* data = new QMimeData();
    data->setText(content_.dragPayload);
    drag->setMimeData(data);
    drag->setPixmap(grab());
    drag->exec(Qt::CopyAction);
}

void WorkspaceEditorApplicationRow::keyPressEvent(QKeyEvent* event)
{
    const bool acts = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Return or
    // Shift+Space go on to the base class.
    if (!acts || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when nothing is called, so the repeats of a held key do not travel on to the
    // parent widget.
    event->accept();
    if (!event->isAutoRepeat() && isEnabled() && onClick)
        onClick();
}

void WorkspaceEditorApplicationRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before the reset below. Releasing outside the row cancels the click, and so does
    // releasing another button while the left one is held, because the reset happens for every
    // button.
    const bool clicked = pressedAt_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedAt_.reset();
    QWidget::mouseReleaseEvent(event);
    if (clicked && onClick)
        onClick();
}

} // namespace sorvan
