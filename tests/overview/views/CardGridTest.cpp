#include "overview/views/CardGrid.h"

#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {
namespace {

struct ColumnCase {
    const char* name;
    qreal width;
    int columns;
};

void PrintTo(const ColumnCase& c, std::ostream* os)
{
    *os << c.name;
}

class GridColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(GridColumns, FitAsManyColumnsOfAtLeast180AsTheWidthHolds)
{
    EXPECT_EQ(CardGrid::columnCount(GetParam().width), GetParam().columns);
}

// 14 padding on each side, 14 between columns of at least 180.
INSTANTIATE_TEST_SUITE_P(Widths, GridColumns,
                         ::testing::Values(ColumnCase{"Narrow", 50, 1}, ColumnCase{"OneExactly", 208, 1},
                                           ColumnCase{"JustShortOfTwo", 401, 1}, ColumnCase{"TwoExactly", 402, 2},
                                           ColumnCase{"Three", 596, 3}, ColumnCase{"Zero", 0, 1},
                                           ColumnCase{"Negative", -300, 1}, ColumnCase{"Huge", 1e12, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

class CardGridLayout : public views::ViewTest {};

TEST_F(CardGridLayout, KeepsCardsByKeyUpdatesThemAndDropsTheRest)
{
    CardGrid grid;
    int made = 0;
    const auto item = [&made](const QString& key, const QString& text) {
        return CardGrid::Item{
            .key = key,
            .make = [&made, text](QWidget* parent) {
                ++made;
                return new QLabel(text, parent);
            },
            .update = [text](QWidget& card) { static_cast<QLabel&>(card).setText(text); },
        };
    };
    grid.setItems({item("a", "A"), item("b", "B"), item("a", "A again")});
    EXPECT_EQ(grid.keys(), (QStringList{"a", "b"}));
    QWidget* b = grid.card("b");
    grid.setItems({item("c", "C"), item("b", "B2")});
    EXPECT_EQ(grid.keys(), (QStringList{"c", "b"}));
    EXPECT_EQ(grid.card("b"), b);
    EXPECT_EQ(static_cast<QLabel*>(b)->text(), "B2");
    EXPECT_EQ(grid.card("a"), nullptr);
    EXPECT_EQ(made, 3);
}

// Tab goes from card to card as they are shown, each card's own stops in their order, however
// the cards came and went: a card made last but shown first is reached first.
TEST_F(CardGridLayout, TabFollowsTheCardsAsShown)
{
    QWidget window;
    auto* grid = new CardGrid(&window);
    const auto item = [](const QString& key) {
        return CardGrid::Item{
            .key = key,
            .make = [key](QWidget* parent) {
                auto* card = new QWidget(parent);
                card->setObjectName(key);
                for (const char* part : {"face", "layout"}) {
                    auto* stop = new QPushButton(card);
                    stop->setObjectName(key + QLatin1Char('.') + QLatin1String(part));
                    stop->setFocusPolicy(Qt::TabFocus);
                }
                return card;
            },
            .update = {},
        };
    };
    grid->setItems({item("a"), item("b"), item("c")});
    grid->setItems({item("c"), item("d"), item("a")});
    QStringList visited;
    QWidget* stop = window.findChild<QWidget*>(QStringLiteral("c.face"));
    for (int step = 0; step < 6 && stop; ++step) {
        visited << stop->objectName();
        stop = stop->nextInFocusChain();
        while (stop && !(stop->focusPolicy() & Qt::TabFocus))
            stop = stop->nextInFocusChain();
    }
    EXPECT_EQ(visited, (QStringList{"c.face", "c.layout", "d.face", "d.layout", "a.face", "a.layout"}));
}

TEST_F(CardGridLayout, PlacesCardsInRowsFromTheTop)
{
    CardGrid grid;
    std::vector<CardGrid::Item> items;
    for (int index = 0; index < 3; ++index) {
        items.push_back(CardGrid::Item{
            .key = QString::number(index),
            .make = [](QWidget* parent) {
                auto* card = new QLabel(parent);
                card->setFixedHeight(100);
                return card;
            },
            .update = {},
        });
    }
    grid.setItems(std::move(items));
    show(grid, views::Appearance::light);
    grid.resize(402, 400);
    EXPECT_EQ(grid.card("0")->geometry(), QRect(14, 14, 180, 100));
    EXPECT_EQ(grid.card("1")->geometry(), QRect(208, 14, 180, 100));
    EXPECT_EQ(grid.card("2")->geometry(), QRect(14, 128, 180, 100));
    EXPECT_EQ(grid.heightForWidth(402), 14 + 100 + 14 + 100 + 14);
}

// A card whose text takes more lines makes its whole row higher: every card of a row is as
// high as the highest, the next row starts below it.
TEST_F(CardGridLayout, TheCardsOfARowShareTheHighestsHeight)
{
    CardGrid grid;
    const auto item = [](const QString& key, const QString& text) {
        return CardGrid::Item{
            .key = key,
            .make = [text](QWidget* parent) {
                auto* card = new QLabel(text, parent);
                card->setWordWrap(true);
                return card;
            },
            .update = {},
        };
    };
    grid.setItems({item("short", QStringLiteral("Inbox")),
                   item("long", QStringLiteral("A window title long enough to take several lines in its card, "
                                               "as a long document name does")),
                   item("next", QStringLiteral("Notes"))});
    show(grid, views::Appearance::light);
    grid.resize(402, 400);
    const QRect shortCard = grid.card("short")->geometry();
    const QRect longCard = grid.card("long")->geometry();
    ASSERT_GT(grid.card("long")->heightForWidth(180), grid.card("short")->heightForWidth(180));
    EXPECT_EQ(shortCard.height(), longCard.height());
    EXPECT_EQ(grid.card("next")->geometry().top(), longCard.bottom() + 1 + 14);
}

// Two columns of five cards:  0 1 / 2 3 / 4. The arrows stop at the grid's edges.
TEST_F(CardGridLayout, TheArrowsFindTheCardBesideAsLaidOut)
{
    CardGrid grid;
    std::vector<CardGrid::Item> items;
    for (int index = 0; index < 5; ++index) {
        items.push_back(
            {.key = QString::number(index), .make = [](QWidget* parent) { return new QLabel(parent); }, .update = {}});
    }
    grid.setItems(std::move(items));
    grid.resize(402, 400);
    struct Step {
        const char* from;
        Qt::Key arrow;
        const char* to;  // null: none
    };
    const Step steps[] = {
        {"0", Qt::Key_Right, "1"}, {"1", Qt::Key_Right, nullptr}, {"1", Qt::Key_Left, "0"},
        {"0", Qt::Key_Left, nullptr}, {"2", Qt::Key_Right, "3"}, {"1", Qt::Key_Down, "3"},
        {"3", Qt::Key_Down, nullptr}, {"2", Qt::Key_Down, "4"}, {"4", Qt::Key_Up, "2"},
        {"0", Qt::Key_Up, nullptr}, {"4", Qt::Key_Right, nullptr}, {"0", Qt::Key_Space, nullptr},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(grid.cardBeside(*grid.card(step.from), step.arrow), step.to ? grid.card(step.to) : nullptr)
            << "from " << step.from << " by key " << step.arrow;
    }
    QLabel stranger;
    EXPECT_EQ(grid.cardBeside(stranger, Qt::Key_Right), nullptr);
}

// A card of 180 × 80 that writes down the Enter and Leave it is sent, by its name.
class HoverCard : public QWidget {
public:
    HoverCard(QString name, std::vector<std::string>& heard, QWidget* parent) : QWidget(parent), heard_(heard)
    {
        setObjectName(name);
    }
    QSize sizeHint() const override { return {180, 80}; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            heard_.push_back("enter " + objectName().toStdString());
        else if (event->type() == QEvent::Leave)
            heard_.push_back("leave " + objectName().toStdString());
        return QWidget::event(event);
    }

private:
    std::vector<std::string>& heard_;
};

// The drawer's cards come in after it opens, often where the person already points: a card
// laid out under a pointer at rest hears that it is hovered, and one moved away from it that
// it is not, without the pointer moving.
TEST_F(CardGridLayout, ACardThatComesUnderTheRestingPointerIsHovered)
{
    std::vector<std::string> heard;
    const auto item = [&heard](const QString& key) {
        return CardGrid::Item{.key = key,
                              .make = [&heard, key](QWidget* parent) { return new HoverCard(key, heard, parent); },
                              .update = {}};
    };
    CardGrid grid;
    grid.resize(402, 400);
    grid.show();
    QApplication::processEvents();
    // Two columns: the second card's slot spans x 208 … 388, y 14 … 94.
    QCursor::setPos(grid.mapToGlobal(QPoint(300, 50)));
    QApplication::processEvents();

    grid.setItems({item("a"), item("b")});
    QApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{"enter b"}));
    EXPECT_TRUE(grid.card("b")->underMouse());

    // A card put first moves the others on: "a" comes under the pointer, "b" to the next row.
    heard.clear();
    grid.setItems({item("c"), item("a"), item("b")});
    QApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{"leave b", "enter a"}));
    EXPECT_TRUE(grid.card("a")->underMouse());
    EXPECT_FALSE(grid.card("b")->underMouse());

    // Nothing changed under the pointer: nothing is heard.
    heard.clear();
    grid.setItems({item("c"), item("a"), item("b")});
    QApplication::processEvents();
    EXPECT_TRUE(heard.empty());
    QCursor::setPos(QPoint(-1000, -1000));
    QApplication::processEvents();
}

// A card that goes while it holds the window's focus (a Scene deleted from the keyboard) hands
// the focus to its neighbour: the card that takes its place, else the one before it.
struct FocusHeirCase {
    const char* name;
    const char* before;    // the cards' keys, one letter each
    char focused;          // the card holding the focus, 0: a control outside the grid
    bool onInnerControl;   // the focus on a control inside that card (its delete button)
    const char* after;
    char heir;             // the card holding the focus after, 0: the one outside kept it
};

void PrintTo(const FocusHeirCase& c, std::ostream* os)
{
    *os << c.name;
}

class CardGridFocusHeir : public views::ViewTest, public ::testing::WithParamInterface<FocusHeirCase> {};

TEST_P(CardGridFocusHeir, TheFocusOfACardThatGoesPassesToItsNeighbour)
{
    const FocusHeirCase& c = GetParam();
    QWidget window;
    auto* outside = new QPushButton(QStringLiteral("outside"), &window);
    auto* grid = new CardGrid(&window);
    grid->setGeometry(0, 40, 600, 400);
    const auto items = [](const char* keys) {
        std::vector<CardGrid::Item> list;
        for (const char* key = keys; *key; ++key) {
            list.push_back(CardGrid::Item{
                .key = QString(QChar::fromLatin1(*key)),
                .make = [](QWidget* parent) {
                    auto* card = new QWidget(parent);
                    card->setFocusPolicy(Qt::TabFocus);
                    auto* remove = new QPushButton(QStringLiteral("×"), card);
                    remove->setFocusPolicy(Qt::TabFocus);
                    card->resize(180, 120);
                    return card;
                },
                .update = {},
            });
        }
        return list;
    };
    grid->setItems(items(c.before));
    show(window, views::Appearance::light);
    window.activateWindow();
    QApplication::processEvents();
    QWidget* focused = outside;
    if (c.focused) {
        QWidget* card = grid->card(QString(QChar::fromLatin1(c.focused)));
        ASSERT_NE(card, nullptr);
        focused = c.onInnerControl ? card->findChild<QPushButton*>() : card;
    }
    focused->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(window.focusWidget(), focused);

    grid->setItems(items(c.after));
    QWidget* expected = c.heir ? grid->card(QString(QChar::fromLatin1(c.heir))) : outside;
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(window.focusWidget(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Removals, CardGridFocusHeir,
    ::testing::Values(FocusHeirCase{"MiddleGoesToTheNext", "abc", 'b', false, "ac", 'c'},
                      FocusHeirCase{"LastGoesToTheOneBefore", "abc", 'c', false, "ab", 'b'},
                      FocusHeirCase{"FromItsDeleteButton", "abc", 'a', true, "bc", 'b'},
                      FocusHeirCase{"NextRemovedTooGoesToTheFollowing", "abcd", 'b', true, "ad", 'd'},
                      FocusHeirCase{"AnotherCardGoing", "abc", 'a', false, "ab", 'a'},
                      FocusHeirCase{"FocusOutsideTheGrid", "abc", 0, false, "a", 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
