#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <unordered_map>
#include <vector>

namespace sorvan {

// The drawer's card grid: as many columns of at least 180 points as fit, 14 apart, rows 14
// apart, padded 14, every card of a row as high as its highest (the cards keep their titles
// right above their bottom rows, so a row's titles share a line). Cards are kept by identity:
// a new list updates the cards whose key stays, makes the new ones, and drops the rest. A card
// that comes to lie under a resting pointer (made there, moved there, its grid shown) is told
// so, as one the pointer moves onto is.
class CardGrid : public QWidget {
    Q_OBJECT

public:
    struct Item {
        QString key;
        std::function<QWidget*(QWidget* parent)> make;
        std::function<void(QWidget& card)> update; // may be empty
    };

    static constexpr qreal minimumColumnWidth = 180;
    static constexpr qreal spacing = 14;
    static constexpr qreal padding = 14;

    explicit CardGrid(QWidget* parent = nullptr);

    void setItems(std::vector<Item> items);
    QWidget* card(const QString& key) const;
    QStringList keys() const;
    // The card next to `card` in the direction of an arrow key, as laid out now; null at the
    // grid's edge or for a card not in it.
    QWidget* cardBeside(const QWidget& card, Qt::Key arrow) const;

    // How many columns a grid of this width lays out; at least 1.
    static int columnCount(qreal width);
    // The top of each row as laid out now, from the first.
    std::vector<int> rowTops() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The cards were laid out at other frames than before: one came or went, a row grew or
    // shrank, the grid got another width.
    void framesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    // Tab goes from card to card as they are shown, whatever order they were made in.
    void orderTabStops();
    // Once the event loop turns, has Qt send Enter and Leave where the cards under the pointer
    // are no longer those that know it.
    void scheduleHoverUpdate();
    void updateHover();
    // The cards' frames at this width, in list order, and the total height.
    std::vector<QRect> frames(int width, int* height) const;
    // The card the window's focus goes to when the card holding it is among `removed`: the
    // next one that stays, else the one before; null when the focus is elsewhere.
    QWidget* heirOfFocus(const std::unordered_map<QString, QWidget*>& removed,
                         const std::vector<std::pair<QString, QWidget*>>& remaining) const;

    std::vector<std::pair<QString, QWidget*>> cards_;
    std::vector<QRect> placed_;
    bool hoverUpdatePending_ = false;
};

} // namespace sorvan
