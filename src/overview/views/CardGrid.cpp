/*
 * Arranges keyed cards in columns of equal width and keeps their widgets across new lists, so that
 * a card whose key stays is updated and not rebuilt. setItems() matches the new list against
 * cards_, then has the cards placed, the Tab order renewed and the focus passed on before it
 * deletes the cards that went. The order of cards_ is the one that layout, arrow keys and Tab
 * follow. frames() does the measuring for both the height queries and relayout(), so the height
 * reported and the places given agree. Hover is corrected later, from the event loop.
 */
#include "overview/views/CardGrid.h"

#include "foundation/CheckedConversion.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace sorvan {

CardGrid::CardGrid(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets a parent layout ask heightForWidth(), as the height depends on how many columns fit.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::setItems(std::vector<Item> items)
{
    // Starts with every present card and loses each one that is matched, so what remains at the
    // end is what has to be deleted. From A, B to B, C, C: B is updated, C is made once and A
    // remains.
    std::unordered_map<QString, QWidget*> kept;
    for (const auto& [key, widget] : cards_)
        kept.emplace(key, widget);
    std::vector<std::pair<QString, QWidget*>> next;
    next.reserve(items.size());
    for (Item& item : items) {
        QWidget* widget = nullptr;
        // Once matched, a key is gone from kept, so a repeat of it falls to the check below and is
        // skipped. The first item of a key counts.
        if (const auto found = kept.find(item.key); found != kept.end()) {
            widget = found->second;
            kept.erase(found);
            if (item.update)
                item.update(*widget);
        } else {
            // A repeated key in one list gets one card.
            if (std::ranges::any_of(next, [&](const auto& entry) { return entry.first == item.key; }))
                continue;
            widget = item.make(this);
            widget->setParent(this);
            // A child added to a parent that is already visible stays hidden until it is shown.
            widget->show();
        }
        next.emplace_back(item.key, widget);
    }
    // Has to run before cards_ is replaced, because it looks for the neighbours in the old order.
    QWidget* heir = heirOfFocus(kept, next);
    cards_ = std::move(next);
    relayout();
    orderTabStops();
    // Before the card goes: Qt would hand the focus of a removed control to whatever comes
    // next in the window, or to nothing.
    if (heir)
        heir->setFocus(Qt::OtherFocusReason);
    // Deleted at once and last: cards_ no longer lists these widgets, and pointers to them are
    // invalid when setItems() returns.
    for (const auto& [key, widget] : kept)
        delete widget;
}

// Finds the card that should take the focus when the one holding it is removed; null when the
// focus is elsewhere or no old card stays. With A, B, C, D and the focus in B, removing B and C
// gives D, and removing D as well gives A.
QWidget* CardGrid::heirOfFocus(const std::unordered_map<QString, QWidget*>& removed,
                               const std::vector<std::pair<QString, QWidget*>>& remaining) const
{
    const QWidget* focused = window()->focusWidget();
    if (!focused || removed.empty() || remaining.empty())
        return nullptr;
    const auto holds = [focused](const QWidget* card) { return card == focused || card->isAncestorOf(focused); };
    const auto going = std::ranges::find_if(cards_, [&](const auto& entry) {
        return removed.contains(entry.first) && removed.at(entry.first) == entry.second && holds(entry.second);
    });
    if (going == cards_.end())
        return nullptr;
    const auto stays = [&](const auto& entry) {
        return std::ranges::any_of(remaining, [&](const auto& kept) { return kept.second == entry.second; });
    };
    // The card that took its place, else the one before it.
    const auto after = std::find_if(std::next(going), cards_.end(), stays);
    if (after != cards_.end())
        return after->second;
    // A reverse iterator made from going points at the card before it, so the search runs
    // backwards from the nearest one.
    const auto reversed = std::find_if(std::make_reverse_iterator(going), cards_.rend(), stays);
    return reversed != cards_.rend() ? reversed->second : nullptr;
}

QWidget* CardGrid::card(const QString& key) const
{
    const auto found = std::ranges::find_if(cards_, [&](const auto& entry) { return entry.first == key; });
    return found == cards_.end() ? nullptr : found->second;
}

QStringList CardGrid::keys() const
{
    QStringList keys;
    for (const auto& entry : cards_)
        keys << entry.first;
    return keys;
}

// Null means there is no card in that direction. Left and Right do not wrap into another row: with
// three columns, Right from index 2 gives none. Down from index 2 gives 5, or none when there are
// only five cards.
QWidget* CardGrid::cardBeside(const QWidget& card, Qt::Key arrow) const
{
    const auto found = std::ranges::find_if(cards_, [&](const auto& entry) { return entry.second == &card; });
    if (found == cards_.end())
        return nullptr;
    const auto index = static_cast<std::ptrdiff_t>(found - cards_.begin());
    const auto columns = static_cast<std::ptrdiff_t>(columnCount(width()));
    std::ptrdiff_t next = index;
    switch (arrow) {
    case Qt::Key_Left:
        next = index % columns == 0 ? -1 : index - 1;
        break;
    case Qt::Key_Right:
        next = index % columns == columns - 1 ? -1 : index + 1;
        break;
    case Qt::Key_Up:
        next = index - columns;
        break;
    case Qt::Key_Down:
        next = index + columns;
        break;
    default:
        return nullptr;
    }
    if (next < 0 || next >= static_cast<std::ptrdiff_t>(cards_.size()))
        return nullptr;
    return cards_[static_cast<std::size_t>(next)].second;
}

int CardGrid::columnCount(qreal width)
{
    // n columns have only n - 1 gaps, so one spacing is added before dividing by column plus
    // spacing. If the minimum were 200 with spacing and padding of 10, a width of 650 would give
    // 640 / 210, so 3 columns.
    const qreal available = width - 2 * padding + spacing;
    const double columns = std::floor(available / (minimumColumnWidth + spacing));
    // A width too small for one column still gives one, so callers can divide by the result.
    return std::max(1, checkedIntegral<int>(std::clamp(columns, 1.0, 64.0)).value_or(1));
}

// Reads the frames of the last relayout(). Cards of a row share their top and rows follow each
// other, so comparing with the last entry is enough.
std::vector<int> CardGrid::rowTops() const
{
    std::vector<int> tops;
    for (const QRect& frame : placed_) {
        if (tops.empty() || tops.back() != frame.top())
            tops.push_back(frame.top());
    }
    return tops;
}

// Computes the frames, one per card in the order of cards_, without moving anything. The height is
// written only when a pointer is given.
std::vector<QRect> CardGrid::frames(int width, int* height) const
{
    std::vector<QRect> result;
    const int columns = columnCount(width);
    const qreal columnWidth =
        std::max<qreal>(0, (width - 2 * padding - spacing * (columns - 1)) / columns);
    qreal y = padding;
    for (std::size_t start = 0; start < cards_.size(); start += static_cast<std::size_t>(columns)) {
        int rowHeight = 0;
        const std::size_t end = std::min(cards_.size(), start + static_cast<std::size_t>(columns));
        for (std::size_t index = start; index < end; ++index) {
            const QWidget* widget = cards_[index].second;
            // Asked with the same rounded width the card will get, so that its wrapped text
            // matches the height reserved.
            const int cardHeight = widget->hasHeightForWidth() ? widget->heightForWidth(qRound(columnWidth))
                                                               : widget->sizeHint().height();
            const qreal x = padding + (columnWidth + spacing) * static_cast<qreal>(index - start);
            result.emplace_back(qRound(x), qRound(y), qRound(columnWidth), cardHeight);
            rowHeight = std::max(rowHeight, cardHeight);
        }
        // The cards of a row are as high as its highest, so that a row reads as one.
        for (std::size_t index = start; index < end; ++index)
            result[index].setHeight(rowHeight);
        y += rowHeight + spacing;
    }
    // After the last row y holds one spacing too many, which gives way to the bottom padding. Rows
    // of 100 and 120 with spacing 10 and padding 20 take y from 20 to 130 to 260, for a total of
    // 270.
    const qreal total = cards_.empty() ? 2 * padding : y - spacing + padding;
    if (height)
        *height = qRound(total);
    return result;
}

int CardGrid::heightForWidth(int width) const
{
    int height = 0;
    frames(width, &height);
    return height;
}

QSize CardGrid::sizeHint() const
{
    const int width = qRound(2 * padding + minimumColumnWidth);
    // Measured at the present width where that is larger, since one narrow column would ask for
    // far more height than the grid needs.
    return {width, heightForWidth(std::max(width, this->width()))};
}

QSize CardGrid::minimumSizeHint() const
{
    return {qRound(2 * padding + minimumColumnWidth), heightForWidth(width())};
}

void CardGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new minimum height can bring another resize, but at an unchanged width the frames come out
    // the same and it ends there.
    relayout();
}

void CardGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleHoverUpdate();
}

void CardGrid::scheduleHoverUpdate()
{
    if (hoverUpdatePending_)
        return;
    // Several layouts in one go lead to a single check. It is queued so that it runs after the
    // current changes are done, and Qt drops it if the grid is destroyed first.
    hoverUpdatePending_ = true;
    QMetaObject::invokeMethod(this, [this] { updateHover(); }, Qt::QueuedConnection);
}

void CardGrid::updateHover()
{
    hoverUpdatePending_ = false;
    // Qt sends Enter and Leave as the pointer moves, and to a widget shown on its own, but not
    // to one laid out or shown with its parent under a pointer at rest: the drawer's cards
    // come in after it opens, often right where the person already points.
    QWindow* const handle = window()->windowHandle();
    // A held button or an open menu has the pointer's events to itself.
    if (!isVisible() || !handle || QGuiApplication::mouseButtons() != Qt::NoButton
        || QApplication::activePopupWidget())
        return;
    const QPoint pointer = QCursor::pos();
    const QWidget* const under = QApplication::widgetAt(pointer);
    if (!under || under->window() != window())
        return;
    // Compares what Qt has recorded for each card with what really lies under the pointer. Without
    // a difference no event is sent.
    const bool stale = std::ranges::any_of(cards_, [&](const auto& entry) {
        const QWidget* const card = entry.second;
        return card->underMouse() != (card == under || card->isAncestorOf(under));
    });
    if (!stale)
        return;
    // A move where the pointer rests, as the window system would send it: Qt works out who
    // left and who entered, and keeps its own record of what is under the pointer.
    QMouseEvent move(QEvent::MouseMove, QPointF(handle->mapFromGlobal(pointer)), QPointF(pointer), Qt::NoButton,
                     Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(handle, &move);
}

void CardGrid::orderTabStops()
{
    // Each card's own stops, in the order they have among themselves.
    std::unordered_map<const QWidget*, std::vector<QWidget*>> stops;
    // Gives every card an entry, even one without stops, so that the at() below always finds it.
    for (const auto& [key, card] : cards_)
        stops[card];
    QWidget* const start = window();
    QWidget* widget = start;
    // The focus chain is a ring, so one pass ends at the window where it began. All stops are
    // collected before any is reordered, because setTabOrder() changes the chain being walked.
    do {
        if (widget->focusPolicy() & Qt::TabFocus) {
            // Climbs from the widget to the card that holds it. Widgets outside the grid reach the
            // top without a match and are left alone.
            for (QWidget* holder = widget; holder && holder != this; holder = holder->parentWidget()) {
                if (const auto found = stops.find(holder); found != stops.end()) {
                    found->second.push_back(widget);
                    break;
                }
            }
        }
        widget = widget->nextInFocusChain();
    } while (widget && widget != start);
    QWidget* previous = nullptr;
    // Links each stop to the one before it, across cards. The first stop keeps its place in the
    // window's chain and the others line up behind it.
    for (const auto& [key, card] : cards_) {
        for (QWidget* stop : stops.at(card)) {
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

void CardGrid::relayout()
{
    int height = 0;
    const std::vector<QRect> placed = frames(width(), &height);
    for (std::size_t index = 0; index < placed.size(); ++index)
        cards_[index].second->setGeometry(placed[index]);
    if (minimumHeight() != height)
        setMinimumHeight(height);
    updateGeometry();
    // A hidden grid needs no check here, as showEvent() schedules one.
    if (isVisible())
        scheduleHoverUpdate();
    // Emitted only when a frame changed, and after placed_ is stored, so a listener that calls
    // rowTops() gets the new rows. Within setItems() this comes before the Tab order is renewed
    // and the removed cards are deleted.
    if (placed != placed_) {
        placed_ = placed;
        Q_EMIT framesChanged();
    }
}

} // namespace sorvan
