#pragma once

#include "model/WorkspaceLayoutTemplate.h"

#include <QAbstractButton>

namespace sorvan {

class WorkspaceLayoutDiagram;

// One button of the editor's template strip: the template's layout as a bare 74 x 46
// diagram on a rounded ground, tinted and outlined in the accent when it is the selected one.
// Named by the template's display name in the language in effect.
class WorkspaceEditorTemplateButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit WorkspaceEditorTemplateButton(WorkspaceLayoutTemplate layoutTemplate, QWidget* parent = nullptr);

    WorkspaceLayoutTemplate layoutTemplate() const { return template_; }
    WorkspaceLayoutDiagram* diagram() const { return diagram_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    void retranslate();

    QSize sizeHint() const override;

    static constexpr qreal diagramWidth = 74;
    static constexpr qreal diagramHeight = 46;
    static constexpr qreal padding = 8;
    static constexpr qreal cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Left and Right go to the template beside it in its strip.
    void keyPressEvent(QKeyEvent* event) override;

private:
    WorkspaceLayoutTemplate template_;
    WorkspaceLayoutDiagram* diagram_;
    bool selected_ = false;
};

} // namespace sorvan
