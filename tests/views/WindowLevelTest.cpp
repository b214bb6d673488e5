#include "views/WindowLevel.h"

#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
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

// What goes while the keys are where the case puts them.
enum class Going {
    // The editor, which has the keys, hides.
    editorHides,
    // The editor, which has the keys, is destroyed.
    editorDestroyed,
    // The editor's question, which has the keys, closes; the editor stays.
    questionCloses,
    // A window with no role and no holder (a picker) has the keys and closes.
    windowWithoutRoleCloses,
    // A pane of the apply, which never had the keys, hides while the keys are out of the program.
    paneHides,
    // The editor, which has the keys, is hidden and shown again within one pass of the loop.
    editorHidesAndShowsAgain,
    // The keys are given to the drawer, which is hidden.
    keysGivenToTheHiddenDrawer,
    // A click on the desktop gave it the keys; the drawer is then put away.
    drawerPutAwayAfterAClickOnTheDesktop,
    // A window the desktop holds (its settings page), opened while the editor had the keys,
    // closes.
    pageOpenedFromTheEditorCloses,
    // The same page, shown by itself before it was presented, closes while the drawer, opened
    // again since the editor had the keys, stands above the editor.
    pageShownFirstCloses,
    // The editor, which has the keys, is hidden and shown again within one pass, off the screen.
    editorShownAgainOutOfSight,
};

// Who has the keys once the going is done.
enum class Expected { drawer, drawersAlert, editor, desktop, nobody };

struct HandOverCase {
    const char* name;
    Going going;
    Expected expected;
    // Whether the drawer holds an alert.
    bool alertUp = false;
    // Whether the drawer was put away (its alert left up), or scrolled off the screen by the viewer.
    bool drawerAway = false;
    bool drawerOffScreen = false;
};

void PrintTo(const HandOverCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyboardHandOver : public ViewTest, public ::testing::WithParamInterface<HandOverCase> {
protected:
    QWidget* expected()
    {
        switch (GetParam().expected) {
        case Expected::drawer: return drawer.get();
        case Expected::drawersAlert: return alert;
        case Expected::editor: return editor.get();
        case Expected::desktop: return &desktop;
        case Expected::nobody: return nullptr;
        }
        return nullptr;
    }

    static void waitForActive(QWidget* window)
    {
        for (int turn = 0; turn < 50 && QApplication::activeWindow() != window; ++turn)
            QApplication::processEvents();
    }

    QWidget desktop{nullptr, Qt::Window};
    std::unique_ptr<QWidget> drawer = std::make_unique<QWidget>(nullptr, Qt::Window);
    std::unique_ptr<QWidget> editor = std::make_unique<QWidget>(nullptr, Qt::Window);
    QWidget pane{nullptr, Qt::Window};
    QWidget picker{nullptr, Qt::Window};
    QWidget* alert = new QWidget(drawer.get(), Qt::Dialog);
    QWidget* question = new QWidget(editor.get(), Qt::Dialog);
    QWidget* page = new QWidget(&desktop, Qt::Dialog);
};

// Without a window manager nobody hands the keyboard on when the window that had it goes: a
// question gives it back to the window it asked for, a window back to the one whose keys it
// took as it came; else the topmost of Sorvan's windows in sight that takes keys gets it (an
// alert before the drawer that holds it, never a pane of the apply); else the desktop. A window that never had the keys gives nothing away.
TEST_P(KeyboardHandOver, GoesWhereThePersonExpectsIt)
{
    const HandOverCase& c = GetParam();
    setDesktopWindow(desktop);
    setWindowRole(*drawer, WindowRole{.level = WindowLevel::popUpMenu});
    setWindowRole(*editor, WindowRole{.level = WindowLevel::normal, .escapeClosesIt = true});
    setWindowRole(pane, WindowRole{.level = WindowLevel::progress, .takesKeys = false});
    desktop.show();
    drawer->show();
    if (c.alertUp)
        alert->show();
    if (c.drawerAway)
        drawer->hide();
    if (c.drawerOffScreen) {
        QRect all;
        for (const QScreen* screen : QGuiApplication::screens())
            all |= screen->geometry();
        drawer->move(all.right() + 100, all.top());
    }
    pane.show();
    editor->show();
    QApplication::processEvents();

    QWidget* holder = editor.get();
    if (c.going == Going::questionCloses)
        holder = question;
    else if (c.going == Going::windowWithoutRoleCloses)
        holder = &picker;
    else if (c.going == Going::drawerPutAwayAfterAClickOnTheDesktop)
        holder = &desktop;
    setWindowRole(*page, WindowRole{.level = WindowLevel::normal, .escapeClosesIt = true});
    if (c.going == Going::pageOpenedFromTheEditorCloses || c.going == Going::pageShownFirstCloses)
        holder = page;
    if (c.going == Going::paneHides) {
        // The keys leave the program: the person works in another application.
        desktop.activateWindow();
        waitForActive(&desktop);
        QApplication::setActiveWindow(nullptr);
        QApplication::processEvents();
    } else {
        if (holder == &picker || holder == &desktop) {
            if (holder == &picker) {
                // Opened from the drawer, which has the keys, as a card's picker is.
                presentWindow(*drawer);
                waitForActive(drawer.get());
            }
            // Given the keys by the window system (a click), not by the model.
            holder->show();
            holder->activateWindow();
        } else {
            if (holder == page) {
                presentWindow(*editor);
                waitForActive(editor.get());
            }
            if (c.going == Going::pageShownFirstCloses) {
                drawer->hide();
                drawer->show();
                page->show();
            }
            presentWindow(*holder);
        }
        waitForActive(holder);
        ASSERT_EQ(QApplication::activeWindow(), holder);
        ASSERT_EQ(keyWindow(), holder);
    }
    QWidget* const before = QApplication::activeWindow();

    switch (c.going) {
    case Going::editorHides: editor->hide(); break;
    case Going::editorDestroyed: editor.reset(); break;
    case Going::questionCloses: question->close(); break;
    case Going::windowWithoutRoleCloses: picker.close(); break;
    case Going::paneHides: pane.hide(); break;
    case Going::editorHidesAndShowsAgain:
        editor->hide();
        editor->show();
        break;
    case Going::keysGivenToTheHiddenDrawer: giveKeys(*drawer); break;
    case Going::pageOpenedFromTheEditorCloses:
    case Going::pageShownFirstCloses: page->close(); break;
    case Going::editorShownAgainOutOfSight: {
        QRect all;
        for (const QScreen* screen : QGuiApplication::screens())
            all |= screen->geometry();
        editor->hide();
        editor->move(all.right() + 100, all.top());
        editor->show();
        break;
    }
    case Going::drawerPutAwayAfterAClickOnTheDesktop:
        drawer->hide();
        handKeysBackFromDesktop();
        break;
    }
    if (c.expected == Expected::nobody) {
        // Nothing is queued that would take the keys: the next turns leave them where they were.
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), before);
        return;
    }
    if (c.going == Going::editorHidesAndShowsAgain) {
        // Offscreen, the platform's focus stays on a window hidden and shown again while the
        // hide clears the widgets' active window: the platform's focus is the window system's.
        for (int turn = 0; turn < 50 && keyWindow() != expected(); ++turn)
            QApplication::processEvents();
        EXPECT_EQ(QGuiApplication::focusWindow(), expected()->windowHandle());
    } else {
        waitForActive(expected());
        EXPECT_EQ(QApplication::activeWindow(), expected());
    }
    EXPECT_EQ(keyWindow(), expected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardHandOver,
    ::testing::Values(HandOverCase{"ToTheDrawer", Going::editorHides, Expected::drawer},
                      HandOverCase{"ToTheDrawersAlert", Going::editorHides, Expected::drawersAlert, true},
                      HandOverCase{"ToTheAlertOfTheDrawerPutAway", Going::editorHides, Expected::drawersAlert, true, true},
                      HandOverCase{"FromADestroyedWindow", Going::editorDestroyed, Expected::drawer},
                      HandOverCase{"FromAHeldWindowBackToItsHolder", Going::questionCloses, Expected::editor},
                      HandOverCase{"FromAWindowWithoutARole", Going::windowWithoutRoleCloses, Expected::drawer},
                      HandOverCase{"ToTheDesktopWhenNoneIsLeft", Going::editorHides, Expected::desktop, false, true},
                      HandOverCase{"NotToAWindowScrolledOffTheScreen", Going::editorHides, Expected::desktop, false,
                                   false, true},
                      HandOverCase{"NotFromAWindowThatNeverHadThem", Going::paneHides, Expected::nobody},
                      HandOverCase{"BackToAWindowHiddenAndShownWithinOnePass", Going::editorHidesAndShowsAgain,
                                   Expected::editor},
                      HandOverCase{"NeverToAHiddenWindow", Going::keysGivenToTheHiddenDrawer, Expected::editor, false,
                                   true},
                      HandOverCase{"FromTheDesktopWhenADesktopClickPutTheDrawerAway",
                                   Going::drawerPutAwayAfterAClickOnTheDesktop, Expected::editor},
                      HandOverCase{"FromTheDesktopToTheDrawersAlertLeftUp",
                                   Going::drawerPutAwayAfterAClickOnTheDesktop, Expected::drawersAlert, true},
                      HandOverCase{"BackToTheWindowThatOpenedIt", Going::pageOpenedFromTheEditorCloses,
                                   Expected::editor},
                      HandOverCase{"BackToTheWindowThatOpenedAWindowShownBeforeItWasPresented",
                                   Going::pageShownFirstCloses, Expected::editor},
                      HandOverCase{"OnFromAWindowShownAgainOutOfSight", Going::editorShownAgainOutOfSight,
                                   Expected::drawer}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawer opened again while an alert it holds is still up (an apply ended while it was
// away): the alert comes back above it with the keys, so that Return answers it.
TEST_F(WindowLevels, AWindowPresentedAgainGivesTheKeysToItsAlert)
{
    QWidget drawer(nullptr, Qt::Window);
    setWindowRole(drawer, WindowRole{.level = WindowLevel::popUpMenu});
    QWidget settings(nullptr, Qt::Window);
    setWindowRole(settings, WindowRole{.level = WindowLevel::normal, .escapeClosesIt = true});
    auto* alert = new QWidget(&drawer, Qt::Dialog);
    drawer.show();
    presentWindow(*alert);
    drawer.hide();
    presentWindow(settings);
    for (int turn = 0; turn < 50 && QApplication::activeWindow() != &settings; ++turn)
        QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &settings);

    presentWindow(drawer);
    for (int turn = 0; turn < 50 && QApplication::activeWindow() != alert; ++turn)
        QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), alert);
    EXPECT_EQ(keyWindow(), alert);
}

// Settings opened over the editor's question, then a click on the editor (the window system
// gives it the keys): the editor comes forward with its question, and the question, which
// blocks the editor, takes the keys; an alert that blocks nothing leaves them to its window.
class QuestionForward : public ViewTest, public ::testing::WithParamInterface<Qt::WindowModality> {};

TEST_P(QuestionForward, AWindowThatTakesTheKeysBringsItsQuestion)
{
    QWidget editor(nullptr, Qt::Window);
    setWindowRole(editor, WindowRole{.level = WindowLevel::normal, .escapeClosesIt = true});
    QWidget settings(nullptr, Qt::Window);
    setWindowRole(settings, WindowRole{.level = WindowLevel::normal, .escapeClosesIt = true});
    auto* question = new QWidget(&editor, Qt::Dialog);
    question->setWindowModality(GetParam());
    presentWindow(editor);
    presentWindow(*question);
    presentWindow(settings);
    for (int turn = 0; turn < 50 && QApplication::activeWindow() != &settings; ++turn)
        QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &settings);
    RaiseOrder order;
    for (QWidget* window : {&editor, &settings, question})
        window->installEventFilter(&order);

    editor.activateWindow();
    QWidget* const expected = GetParam() == Qt::NonModal ? &editor : question;
    for (int turn = 0; turn < 50 && (QApplication::activeWindow() != expected || order.raised.size() < 3); ++turn)
        QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), expected);
    EXPECT_EQ(keyWindow(), expected);
    EXPECT_EQ(order.raised, (std::vector<const QObject*>{&settings, &editor, question}))
        << "the editor and then its question raised above Settings";
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestionForward, ::testing::Values(Qt::WindowModal, Qt::NonModal),
                         [](const auto& info) {
                             return std::string(info.param == Qt::NonModal ? "AlertThatBlocksNothing"
                                                                           : "QuestionThatBlocksItsWindow");
                         });

// Whatever the levels, the window that takes the keys stands in front of Sorvan's others: one
// the model gives them to and one a press lands on (nobody else raises it without a window
// manager).
struct FrontCase {
    const char* name;
    // The window that takes the keys, and the one shown over it before.
    WindowLevel takerLevel;
    WindowLevel otherLevel;
    // Presented (shown for the first time now), or pressed (presented before the other).
    enum { presented, pressed } taking;
};

void PrintTo(const FrontCase& c, std::ostream* out)
{
    *out << c.name;
}

class TheKeysInFront : public ViewTest, public ::testing::WithParamInterface<FrontCase> {};

TEST_P(TheKeysInFront, TheWindowThatTakesTheKeysStandsInFront)
{
    const FrontCase& c = GetParam();
    QWidget taker(nullptr, Qt::Window);
    setWindowRole(taker, WindowRole{.level = c.takerLevel, .escapeClosesIt = true});
    QWidget other(nullptr, Qt::Window);
    setWindowRole(other, WindowRole{.level = c.otherLevel, .escapeClosesIt = true});
    for (QWidget* window : {&taker, &other})
        window->setGeometry(100, 100, 300, 200);
    if (c.taking == FrontCase::pressed)
        presentWindow(taker);
    presentWindow(other);
    for (int turn = 0; turn < 50 && QApplication::activeWindow() != &other; ++turn)
        QApplication::processEvents();
    ASSERT_EQ(keyWindow(), &other);
    RaiseOrder order;
    for (QWidget* window : {&taker, &other})
        window->installEventFilter(&order);

    if (c.taking == FrontCase::presented)
        presentWindow(taker);
    else
        QTest::mouseClick(taker.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    for (int turn = 0; turn < 50 && QApplication::activeWindow() != &taker; ++turn)
        QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(keyWindow(), &taker);
    ASSERT_FALSE(order.raised.empty()) << "nothing raised";
    EXPECT_EQ(order.raised.back(), &taker) << "the window with the keys is left under the other";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TheKeysInFront,
    ::testing::Values(FrontCase{"PresentedUnderAWindowOfAHigherLevel", WindowLevel::normal, WindowLevel::popUpMenu,
                                FrontCase::presented},
                      FrontCase{"PressedBehindAnotherOfItsLevel", WindowLevel::normal, WindowLevel::normal,
                                FrontCase::pressed},
                      FrontCase{"PressedBehindAWindowOfALowerLevelThatTookTheKeys", WindowLevel::popUpMenu,
                                WindowLevel::normal, FrontCase::pressed},
                      FrontCase{"PressedBehindAWindowOfAHigherLevel", WindowLevel::normal, WindowLevel::popUpMenu,
                                FrontCase::pressed}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a window shown over another's open question goes, as the screen's room allows.
struct BesideCase {
    const char* name;
    // The question's left edge from the screen's available area's left, or, when negative,
    // from its right; the new window opens over it.
    int questionLeft;
    // The question's width, or, when negative, the area's width less that much; the new
    // window's width.
    int questionWidth;
    int windowWidth;
    // Where the new window ends: right of the question, left of it, or where it opened.
    enum { right, left, stays } expected;
    // What else there is: a window of a higher level (the drawer) right of the question, or a
    // viewer that shows the screen only up to the question's right edge.
    enum { nothing, drawerRight, viewerEndsAtTheQuestion } beside = nothing;
    // Whether it showed by itself before it was presented (Settings at its first opening).
    bool shownFirst = false;
};

void PrintTo(const BesideCase& c, std::ostream* out)
{
    *out << c.name;
}

class BesideAQuestion : public ViewTest, public ::testing::WithParamInterface<BesideCase> {};

TEST_P(BesideAQuestion, ANewWindowGoesBesideAnotherWindowsOpenQuestion)
{
    const BesideCase& c = GetParam();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    ASSERT_GE(available.width(), 800);
    const int questionLeft = c.questionLeft < 0 ? available.width() + c.questionLeft : c.questionLeft;
    const int questionWidth = c.questionWidth < 0 ? available.width() + c.questionWidth : c.questionWidth;
    QWidget editor(nullptr, Qt::Window);
    setWindowRole(editor, WindowRole{.level = WindowLevel::normal, .escapeClosesIt = true});
    editor.setGeometry(available.left(), available.top(), available.width(), 300);
    auto* question = new QWidget(&editor, Qt::Dialog);
    question->setGeometry(available.left() + questionLeft, available.top() + 40, questionWidth, 120);
    presentWindow(editor);
    presentWindow(*question);
    QWidget drawer(nullptr, Qt::Window);
    setWindowRole(drawer, WindowRole{.level = WindowLevel::popUpMenu});
    QWidget viewer(nullptr, Qt::Window);
    if (c.beside == BesideCase::drawerRight) {
        drawer.setGeometry(question->geometry().right() + 1, available.top(), available.right() - question->geometry().right(), 400);
        drawer.show();
    }
    if (c.beside == BesideCase::viewerEndsAtTheQuestion) {
        viewer.setGeometry(available.left(), available.top(), question->geometry().right() + 1 - available.left(), 600);
        viewer.show();
        setDesktopWindow(viewer);
    }
    QWidget settings(nullptr, Qt::Window);
    setWindowRole(settings, WindowRole{.level = WindowLevel::normal, .escapeClosesIt = true});
    const QRect opened(question->geometry().center().x() - c.windowWidth / 2, available.top() + 20, c.windowWidth, 200);
    settings.setGeometry(opened);

    if (c.shownFirst)
        settings.show();
    presentWindow(settings);
    QApplication::processEvents();
    const QRect at = settings.frameGeometry();
    switch (c.expected) {
    case BesideCase::right: EXPECT_GT(at.left(), question->frameGeometry().right()); break;
    case BesideCase::left: EXPECT_LT(at.right(), question->frameGeometry().left()); break;
    case BesideCase::stays: EXPECT_EQ(settings.geometry(), opened); break;
    }
    if (c.expected != BesideCase::stays) {
        EXPECT_TRUE(available.contains(at)) << "beside it, on the screen";
        EXPECT_EQ(settings.geometry().top(), opened.top()) << "at the height it opened at";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BesideAQuestion,
                         ::testing::Values(BesideCase{"ToItsRight", 40, 200, 240, BesideCase::right},
                                           BesideCase{"ToItsLeftWhereTheRightHasNoRoom", -320, 200, 260, BesideCase::left},
                                           BesideCase{"OverItWhereNeitherSideHasRoom", 150, -300, 400, BesideCase::stays},
                                           BesideCase{"ToItsRightWhenItShowedBeforeItWasPresented", 40, 200, 240,
                                                      BesideCase::right, BesideCase::nothing, true},
                                           BesideCase{"ToItsLeftWhereTheDrawerIsRightOfIt", 320, 200, 260,
                                                      BesideCase::left, BesideCase::drawerRight},
                                           BesideCase{"ToItsLeftWhereTheViewerShowsNothingRightOfIt", 320, 200, 260,
                                                      BesideCase::left, BesideCase::viewerEndsAtTheQuestion}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
