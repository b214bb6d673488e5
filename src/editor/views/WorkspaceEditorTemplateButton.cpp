/*
 * Shows one layout template as a clickable thumbnail and moves the keyboard focus along its row.
 * The constructor fixes the diagram and the size; later only the selected flag and the names
 * change. Painting covers the ground and outline, while the child diagram draws itself on top. A
 * click does not select the button here: whoever owns it calls setSelected.
 */
#include "editor/views/WorkspaceEditorTemplateButton.h"

#include "editor/views/WorkspaceLayoutDiagram.h"
#include "views/Appearance.h"
#include "views/RovingFocus.h"
#include "views/theme/SorvanAccent.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace sorvan {

WorkspaceEditorTemplateButton::WorkspaceEditorTemplateButton(WorkspaceLayoutTemplate layoutTemplate,
                                                             QWidget* parent)
    : QAbstractButton(parent), template_(layoutTemplate), diagram_(new WorkspaceLayoutDiagram(nullptr, this))
{
    // Fresh leaves and no members: the thumbnail only shows the template's shape.
    diagram_->setLayout(makeLayoutDefinition(layoutTemplate), {});
    diagram_->setGeometry(QRectF(padding, padding, diagramWidth, diagramHeight).toRect());
    // The diagram covers most of the button, so the mouse has to pass through it to the button
    // beneath.
    diagram_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    retranslate();
}

QSize WorkspaceEditorTemplateButton::sizeHint() const
{
    // 74 + 2 * 8 by 46 + 2 * 8, so 90 x 62.
    return QSizeF(diagramWidth + 2 * padding, diagramHeight + 2 * padding).toSize();
}

void WorkspaceEditorTemplateButton::setSelected(bool selected)
{
    // The editor view sets this on every refresh, so an unchanged value must not cost a repaint.
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void WorkspaceEditorTemplateButton::retranslate()
{
    // The button paints no text, so the tooltip and the accessible name are its only words.
    const QString name = displayName(template_);
    setToolTip(name);
    setAccessibleName(name);
}

void WorkspaceEditorTemplateButton::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const QColor accent = sorvanAccent(appearance);
    QColor fill = selected_ ? accent : views::primaryColor(appearance);
    fill.setAlphaF(selected_ ? 0.15f : 0.04f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(ground, fill);
    if (selected_) {
        // Stroked inside the edge, so the outline is as wide as the ground.
        painter.setPen(QPen(accent, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    }
}

void WorkspaceEditorTemplateButton::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // Arrow keys can arrive with the keypad modifier set, so that one is ignored; with Shift,
    // Control or the like the key goes to the base class.
    if (step == 0 || !parentWidget() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    std::vector<QWidget*> strip;
    // Direct children come in the parent's child order, which is the visual order as long as
    // buttons are created from left to right.
    for (auto* button : parentWidget()->findChildren<WorkspaceEditorTemplateButton*>(Qt::FindDirectChildrenOnly))
        strip.push_back(button);
    // At the strip's end the focus stays.
    views::moveRovingFocus(strip, *this, step);
    // Accepted even when the focus stayed put, so the key does not travel on to the parent.
    event->accept();
}

} // namespace sorvan
