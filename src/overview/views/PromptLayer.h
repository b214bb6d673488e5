#pragma once

#include "overview/views/PromptTransition.h"

#include <QPixmap>
#include <QWidget>

namespace sorvan {

// The layer the floating prompt lies on. While the prompt leaves, the layer draws the
// prompt's last look at the leaving presence; otherwise it draws nothing of its own.
class PromptLayer final : public QWidget {
    Q_OBJECT

public:
    explicit PromptLayer(QWidget* parent = nullptr);

    void setGhost(QPixmap look, PromptPresence presence);
    void setGhostPresence(PromptPresence presence);
    void clearGhost();
    bool hasGhost() const { return !ghost_.isNull(); }
    const PromptPresence& ghostPresence() const { return ghostPresence_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap ghost_;
    PromptPresence ghostPresence_{.opacity = 0, .scale = PromptTransition::initialScale};
};

} // namespace sorvan
