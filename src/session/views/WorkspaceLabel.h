#pragma once

#include <QLabel>

namespace sorvan {

// A label on the Scene surface. It never takes the pointer: a press on it reaches the surface
// beneath, so the Scene title and a pane's label still start drags. Its text may be elided
// in the middle, which keeps both ends of an application's and a window's name.
class WorkspaceLabel : public QLabel {
public:
    explicit WorkspaceLabel(QWidget* parent = nullptr);

    // Qt::ElideNone shows the text as QLabel does.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return elideMode_; }
    // A sentence that does not fit is cut after its last whole word that does, with "…"
    // (instead of the elide mode); its tooltip should hold it whole.
    void setElidesAtWords(bool atWords);

    // The longest start of `text` that ends where a line may break and fits `width` with "…"
    // after it; a first word longer than the room is cut between characters. The text itself
    // when it fits; empty when not even "…" does.
    static QString elidedAtWord(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode elideMode_ = Qt::ElideNone;
    bool elidesAtWords_ = false;
};

} // namespace sorvan
