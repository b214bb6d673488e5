#pragma once

#include <QScrollArea>

namespace sorvan {

class CardGrid;

// The scrolling list of one of the drawer's tabs: `content` holds `grid` (alone, or below an
// empty state) at its top. Scroll bars stay hidden; the wheel and the keyboard scroll it.
// The grid's rows are where it rests: once the grid is laid out anew (a card closed, a row
// grew or went), the list stands at the top of the row it showed at its top, within what the
// content's new height allows, so no row is left cut at the top and a list that now fits
// starts at its top. Main thread only.
class CardList final : public QScrollArea {
    Q_OBJECT

public:
    CardList(QWidget* content, CardGrid& grid, QWidget* parent = nullptr);

    void scrollToTop();

private:
    void keepTopRowWhole();

    CardGrid& grid_;
};

} // namespace sorvan
