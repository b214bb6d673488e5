#pragma once

#include "system/spaces/WorkspaceLocationPresentation.h"

#include <QWidget>

#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace sorvan {

namespace views {
class SymbolLabel;
}

// Draws a location presentation: a row of chips, one per badge, each a symbol and a short
// text in the badge's colour, and under it, when there is a status, a status line with a
// warning symbol. The long explanations are the chips' and the status line's tool tips and
// accessible names. Colours follow the light or dark appearance of the widget's palette.
class WorkspaceLocationBadge : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceLocationBadge(WorkspaceLocationPresentation presentation, QWidget* parent = nullptr);

    void setPresentation(WorkspaceLocationPresentation presentation);
    const WorkspaceLocationPresentation& presentation() const { return presentation_; }

    // In badge order.
    const std::vector<views::SymbolLabel*>& chips() const { return chips_; }
    // Null without a status.
    views::SymbolLabel* statusLine() const { return statusLine_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void applyColors();

    WorkspaceLocationPresentation presentation_;
    QVBoxLayout* column_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    std::vector<views::SymbolLabel*> chips_;
    views::SymbolLabel* statusLine_ = nullptr;
};

} // namespace sorvan
