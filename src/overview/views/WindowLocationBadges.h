#pragma once

#include "system/spaces/WorkspaceLocationPresentation.h"

#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace sorvan {

// A window card's location as a row of capsules, one per badge (its symbol and short text;
// the long explanation is its tool tip and accessible name), then, when the presentation has
// a status, a small warning symbol carrying the status and the diagnostic. Badge colours are
// not drawn here.
class WindowLocationBadges final : public QWidget {
    Q_OBJECT

public:
    explicit WindowLocationBadges(QWidget* parent = nullptr);

    void setPresentation(WorkspaceLocationPresentation presentation);
    const WorkspaceLocationPresentation& presentation() const { return presentation_; }

    // In badge order; then the status symbol, when there is one.
    const std::vector<QWidget*>& capsules() const { return capsules_; }
    QWidget* statusSymbol() const { return status_; }

    // The status symbol's text: the status, then "：" and the diagnostic when there is one.
    static QString statusText(const WorkspaceLocationPresentation& presentation);

private:
    void rebuild();

    WorkspaceLocationPresentation presentation_;
    QHBoxLayout* row_;
    std::vector<QWidget*> capsules_;
    QWidget* status_ = nullptr;
};

} // namespace sorvan
