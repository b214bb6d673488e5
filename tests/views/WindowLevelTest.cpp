#include "views/WindowLevel.h"

#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

namespace sorvan::views {
namespace {

// Records the order in which windows are raised.
class RaiseOrder final : public QObject {
public:
    std::vector<const QObject*> raised;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            raised.push_back(watched);
        return false;
    }
};

// What is raised, in order, once a window of a lower level than the drawer's shows.
std::vector<const QObject*> raisedWhenALowerWindowShows(RaiseOrder& order)
{
    order.raised.clear();
    QWidget lower(nullptr, Qt::Window);
    setWindowLevel(lower, WindowLevel::normal);
    lower.show();
    QApplication::processEvents();
    return order.raised;
}

class WindowLevels : public ViewTest {};

// A panel of the drawer's level opened over the drawer (Settings on a small display) must
// stay in front of it when a window of a lower level shows later and the levels are kept.
TEST_F(WindowLevels, OfOneLevelTheWindowShownLaterStaysAbove)
{
    // Made in one order and shown in the reverse one: the order they were made in is no
    // order of the screen.
    std::array<std::unique_ptr<QWidget>, 4> windows;
    for (auto& window : windows) {
        window = std::make_unique<QWidget>(nullptr, Qt::Window);
        setWindowLevel(*window, WindowLevel::popUpMenu);
    }
    RaiseOrder order;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        (*it)->show();
        (*it)->installEventFilter(&order);
    }
    QApplication::processEvents();

    EXPECT_EQ(raisedWhenALowerWindowShows(order), (std::vector<const QObject*>{windows[3].get(), windows[2].get(), windows[1].get(),
                                                         windows[0].get()}))
        << "raised from the first shown to the last, so that the last ends on top";
}

// Settings and the editor have their layout before they take their role: a window with
// children of its own is kept in order as an empty one is, once, however often its role is set.
TEST_F(WindowLevels, AWindowWithChildrenBeforeItsRoleIsKeptInOrder)
{
    std::array<std::unique_ptr<QWidget>, 2> windows;
    for (auto& window : windows) {
        window = std::make_unique<QWidget>(nullptr, Qt::Window);
        new QVBoxLayout(window.get());
        setWindowLevel(*window, WindowLevel::popUpMenu);
        setWindowLevel(*window, WindowLevel::popUpMenu);
    }
    RaiseOrder order;
    windows[1]->show();
    windows[0]->show();
    for (auto& window : windows)
        window->installEventFilter(&order);
    QApplication::processEvents();

    EXPECT_EQ(raisedWhenALowerWindowShows(order), (std::vector<const QObject*>{windows[1].get(), windows[0].get()}))
        << "both windows with a layout are put back above the lower one, the last shown on top";
}

// The apply's panes are progress the person looks through: a window that takes keys stands
// above them whichever showed first, and the windows a window holds (its alert) come back above
// it each time it shows.
TEST_F(WindowLevels, WhatTakesKeysStandsAboveTheProgressAndAnAlertAboveItsWindow)
{
    QWidget drawer(nullptr, Qt::Window);
    setWindowRole(drawer, WindowRole{.level = WindowLevel::popUpMenu});
    QWidget settings(nullptr, Qt::Window);
    setWindowRole(settings, WindowRole{.level = WindowLevel::normal, .escapeClosesIt = true});
    QWidget pane(nullptr, Qt::Window);
    setWindowRole(pane, WindowRole{.level = WindowLevel::progress, .takesKeys = false});
    auto* alert = new QWidget(&drawer, Qt::Dialog);
    RaiseOrder order;
    for (QWidget* window : {&drawer, &settings, &pane, alert})
        window->installEventFilter(&order);

    drawer.show();
    alert->show();
    pane.show();
    QApplication::processEvents();
    order.raised.clear();
    settings.show();
    QApplication::processEvents();
    EXPECT_EQ(order.raised, (std::vector<const QObject*>{&pane, &settings, &drawer, alert}));

    drawer.hide();
    QApplication::processEvents();
    order.raised.clear();
    drawer.show();
    drawer.raise();
    QApplication::processEvents();
    ASSERT_FALSE(order.raised.empty());
    EXPECT_EQ(order.raised.back(), alert) << "the drawer shown again covers its alert";
}

struct HandOverCase {
    const char* name;
    // Whether the drawer holds an alert when the editor closes.
    bool alertUp;
    // Whether the drawer was put away, its alert left up.
    bool drawerAway = false;
};

void PrintTo(const HandOverCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyboardHandOver : public ViewTest, public ::testing::WithParamInterface<HandOverCase> {};

// Without a window manager nobody hands the keyboard on when the window that had it closes:
// the topmost of Sorvan's windows that takes keys gets it, an alert before the drawer that
// holds it, never a pane of the apply.
TEST_P(KeyboardHandOver, GoesToTheTopmostWindowThatTakesKeys)
{
    QWidget drawer(nullptr, Qt::Window);
    setWindowRole(drawer, WindowRole{.level = WindowLevel::popUpMenu});
    QWidget editor(nullptr, Qt::Window);
    setWindowRole(editor, WindowRole{.level = WindowLevel::normal, .escapeClosesIt = true});
    QWidget pane(nullptr, Qt::Window);
    setWindowRole(pane, WindowRole{.level = WindowLevel::progress, .takesKeys = false});
    auto* alert = new QWidget(&drawer, Qt::Dialog);
    drawer.show();
    if (GetParam().alertUp)
        alert->show();
    if (GetParam().drawerAway)
        drawer.hide();
    pane.show();
    editor.show();
    QApplication::processEvents();
    editor.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &editor);

    editor.hide();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), GetParam().alertUp ? alert : &drawer);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardHandOver,
                         ::testing::Values(HandOverCase{"ToTheDrawer", false}, HandOverCase{"ToTheDrawersAlert", true},
                                           HandOverCase{"ToTheAlertOfTheDrawerPutAway", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
