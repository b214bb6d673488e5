/*
 * Keeps the whole text apart from the shown one and cuts it anew from the whole when the text,
 * size or font changes, so a label that grows gets its letters back.
 */
#include "views/ElidingLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace sorvan::views {

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setWholeText(text);
}

void ElidingLabel::setWholeText(const QString& text)
{
    whole_ = text;
    elide();
}

void ElidingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidingLabel::elide()
{
    const int width = contentsRect().width();
    // Margins wider than the label make the width negative, which counts as no room.
    const QString shown = fontMetrics().elidedText(whole_, Qt::ElideRight, std::max(0, width));
    const bool cut = shown != whole_;
    if (text() != shown)
        setText(shown);
    setToolTip(cut ? whole_ : QString());
}

} // namespace sorvan::views
