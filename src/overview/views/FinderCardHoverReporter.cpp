#include "overview/views/FinderCardHoverReporter.h"

#include <QEvent>
#include <QWidget>

namespace sorvan {

FinderCardHoverReporter::FinderCardHoverReporter(QWidget& card, std::int64_t sourceWindowID, Report report)
    : QObject(&card), sourceWindowID_(sourceWindowID), report_(std::move(report))
{
    card.installEventFilter(this);
}

bool FinderCardHoverReporter::eventFilter(QObject* watched, QEvent* event)
{
    // Moving onto one of the card's own buttons sends the card no Leave: the card stays hovered.
    if (event->type() == QEvent::Enter)
        report_(sourceWindowID_);
    else if (event->type() == QEvent::Leave)
        report_(std::nullopt);
    return QObject::eventFilter(watched, event);
}

} // namespace sorvan
