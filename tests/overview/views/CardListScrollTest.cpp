// Where a tab's list of cards stands after its grid changed under it, and when the drawer
// shows again: a row at the top is never cut, and a list that fits is at its top.
#include "ConsoleTestSupport.h"

#include "overview/views/CardGrid.h"
#include "overview/views/CategoryContent.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>

#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {
namespace {

OverviewApplicationCard window(int number)
{
    const LiveProcessIdentity mail{QStringLiteral("com.apple.mail"), 42,
                                   QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())};
    return OverviewApplicationCard{
        .id = LiveWindowID{QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')))},
        .applicationName = QStringLiteral("邮件"),
        .windowTitle = QStringLiteral("窗口 %1").arg(number),
        .process = mail,
        .readState = LiveWindowReadState::current(),
        .accessibilityIdentity = AccessibilityWindowIdentity{mail, AccessibilityWindowToken{number}},
        .windowServerIdentity = WindowServerWindowIdentity{42, static_cast<std::uint32_t>(number), mail.launchDate},
        .capabilities = {LiveWindowCapabilities::raise, LiveWindowCapabilities::close},
        .bounds = WorkspaceRect{100, 100, 800, 600},
    };
}

std::vector<OverviewApplicationCard> windows(int count)
{
    std::vector<OverviewApplicationCard> list;
    for (int number = 1; number <= count; ++number)
        list.push_back(window(number));
    return list;
}

// The App tab under scope "All" with `count` windows, the stub cards 120 high in two columns:
// rows at 14, 148, 282, … in a list 440 high.
class CardListFixture : public ConsoleFixture {
protected:
    WindowConsoleView& showWindows(int count)
    {
        markLoaded();
        store->windowScope.set(OverviewWindowScope::all);
        store->allApplicationCards.set(windows(count));
        WindowConsoleView& shown = console();
        shown.chooseCategory(OverviewCategory::application);
        settle();
        return shown;
    }

    CardGrid& grid() const { return *view->content()->grid(OverviewCategory::application); }
    QScrollArea& list() const
    {
        for (QWidget* parent = grid().parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(parent))
                return *scroll;
        }
        throw std::logic_error("the grid is in no list");
    }
    // Where the grid's top is in the list's viewport: 0 at the list's top, negative scrolled.
    int gridTop() const { return grid().mapTo(list().viewport(), QPoint(0, 0)).y(); }
    // The rows' tops in the viewport, as the grid lays them out now.
    std::vector<int> rowTops() const
    {
        std::vector<int> tops;
        for (const QString& key : grid().keys()) {
            const int top = grid().card(key)->geometry().top() + gridTop();
            if (tops.empty() || tops.back() != top)
                tops.push_back(top);
        }
        return tops;
    }
    static void settle()
    {
        // The list follows its content's new height once the layout requests are handled.
        for (int turn = 0; turn < 8; ++turn)
            QApplication::processEvents();
    }
};

struct ShrinkCase {
    const char* name;
    int before;
    int scrolledTo; // the list's offset before the close
    int after;
    int expectedOffset;
};

void PrintTo(const ShrinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListAfterAClose : public CardListFixture, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(ListAfterAClose, ShowsTheRowAtItsTopWholeOrStartsAtTheTop)
{
    const ShrinkCase& c = GetParam();
    showWindows(c.before);
    list().verticalScrollBar()->setValue(c.scrolledTo);
    settle();
    ASSERT_EQ(list().verticalScrollBar()->value(), c.scrolledTo);

    store->allApplicationCards.set(windows(c.after));
    settle();
    EXPECT_EQ(list().verticalScrollBar()->value(), c.expectedOffset);
    EXPECT_EQ(-gridTop(), c.expectedOffset) << "the grid is not drawn where the list stands";
    // No row is cut at the list's top: the first row in view starts in it.
    for (const int top : rowTops()) {
        if (top + 120 > 0) {
            EXPECT_GE(top, 0) << "a row is cut at the top";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Closes, ListAfterAClose,
    ::testing::Values(
        // 11 cards: 6 rows, 818 high, the list's end at 378. Scrolled into the second row
        // (148 … 268), one card fewer: that row shows whole.
        ShrinkCase{"StillLongerThanTheList", 11, 170, 10, 148 - 14},
        // Scrolled to the end, then a row fewer: within the shorter range, on a row's top.
        ShrinkCase{"ScrolledToTheEnd", 11, 378, 9, 148 - 14},
        // What is left fits: the list starts at its top.
        ShrinkCase{"WhatIsLeftFits", 11, 378, 4, 0},
        ShrinkCase{"NothingLeftButOne", 7, 100, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A list that only changed what its cards say stays where the person scrolled it.
TEST_F(CardListFixture, AListWhoseRowsStayKeepsItsPlace)
{
    showWindows(11);
    list().verticalScrollBar()->setValue(300);
    settle();
    std::vector<OverviewApplicationCard> renamed = windows(11);
    renamed[0].windowTitle = QStringLiteral("改名");
    store->allApplicationCards.set(renamed);
    settle();
    EXPECT_EQ(list().verticalScrollBar()->value(), 300);
}

// The drawer opened again starts at the top of its list, as it did the first time.
TEST_F(CardListFixture, TheDrawerOpenedAgainShowsTheListFromItsTop)
{
    WindowConsoleView& console = showWindows(11);
    list().verticalScrollBar()->setValue(300);
    settle();
    console.hide();
    settle();
    console.show();
    settle();
    EXPECT_EQ(list().verticalScrollBar()->value(), 0);
    EXPECT_EQ(gridTop(), 0);
}

} // namespace
} // namespace sorvan::test
