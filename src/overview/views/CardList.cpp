#include "overview/views/CardList.h"

#include "overview/views/CardGrid.h"

#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace sorvan {

CardList::CardList(QWidget* content, CardGrid& grid, QWidget* parent) : QScrollArea(parent), grid_(grid)
{
    setFrameShape(QFrame::NoFrame);
    // The cards are the stops; the list around them is none.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    // Queued: the grid lays itself out within layout passes, and the list settles once the
    // pass is over and the content's layout can be brought up to date.
    connect(&grid_, &CardGrid::framesChanged, this, &CardList::keepTopRowWhole, Qt::QueuedConnection);
}

void CardList::scrollToTop()
{
    verticalScrollBar()->setValue(0);
}

void CardList::keepTopRowWhole()
{
    QWidget* content = widget();
    QScrollBar* bar = verticalScrollBar();
    if (!content || bar->value() == 0)
        return;
    // The scroll area learns the content's new height only after its own layout requests went
    // round; the height for the viewport's width is known now.
    if (content->layout())
        content->layout()->activate();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(viewport()->width())
                                                    : content->sizeHint().height();
    const int end = std::max(0, height - viewport()->height());
    const int offset = std::min(bar->value(), end);
    // The top of the row the list shows at its top, with the room a row has above it.
    const int gridTop = grid_.mapTo(content, QPoint(0, 0)).y();
    int stop = 0;
    for (const int top : grid_.rowTops()) {
        const int candidate = gridTop + top - static_cast<int>(CardGrid::spacing);
        if (candidate > offset)
            break;
        stop = std::max(stop, candidate);
    }
    bar->setValue(stop);
}

} // namespace sorvan
