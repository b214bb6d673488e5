// Sorvan's own panels as windows of the simulated desktop: the Spaces they live on and the keys
// they take.
#include "foundation/VirtualLoop.h"
#include "platform/OwnPanelWindows.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace sorvan::sim {
namespace {

namespace Behavior = platform::WindowCollectionBehavior;

// A panel that notes the keys it is handed, with a button that keeps the focus once clicked
// and passes every key on to the panel.
class KeyPanel final : public QWidget {
public:
    KeyPanel()
    {
        button = new QPushButton(QStringLiteral("OK"), this);
        button->setGeometry(0, 0, 100, 40);
        button->setFocusPolicy(Qt::ClickFocus);
    }

    std::vector<int> keys;
    QPushButton* button = nullptr;
    // Whether it takes Escape, or leaves it unanswered as most panels do.
    bool answersEscape = true;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.push_back(event->key());
        if (event->key() == Qt::Key_Escape && !answersEscape)
            event->ignore();
    }
};

// The two-display desktop in a view of 1704 × 564, scaled by a half with 12 pixels around:
// a desktop point (x, y) shows at (12 + x/2, 12 + y/2). Notes has a window on Space 1 of the
// primary display at (100, 125, 400, 150); a panel of Sorvan's lies below it at
// (100, 300, 400, 300) (y down).
class SimDesktopViewerPanelsTest : public views::ViewTest {
protected:
    SimDesktopViewerPanelsTest()
        : harness(SimDesktopHarness::twoDisplaysWithMenuBar())
    {
        sorvan = harness.launchApp(QStringLiteral("com.sorvan.app"));
        notes = harness.launchApp(QStringLiteral("com.example.notes"));
        window = harness.openWindow(notes, {100, 125, 400, 150});
        harness.desktop().setFrontmostApplication(notes.pid);
    }

    void SetUp() override
    {
        viewer.emplace(harness.desktop().shared_from_this(), loop.executor(), loop.clock());
        viewer->setOwnProcessIdentifier(sorvan.pid);
        show(*viewer, views::Appearance::light);
        viewer->showDisplay(std::nullopt);
        viewer->resize(1704, 564);
        panel.resize(400, 300);
        number = viewer->addPanel(panel, 0, nullptr);
        panel.show();
        // In screen points, origin bottom left: the desktop's (100, 300, 400, 300).
        viewer->setFrame(number, {100, 300, 400, 300});
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, viewer->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&*viewer, &event);
    }
    void click(QPointF at)
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        loop.runUntilIdle();
    }
    void clickSpace(std::size_t index) { click(viewer->picture().displays[0].tabs[index].frame.center()); }
    void key(int code)
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&*viewer, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
        QApplication::sendEvent(&*viewer, &release);
    }
    bool panelShown() const
    {
        return std::ranges::find(viewer->picture().windows, number, &SimWindowPicture::number)
               != viewer->picture().windows.end();
    }

    // The panel's middle, desktop (300, 450); Notes' body, desktop (300, 216).
    static constexpr QPointF onPanel{162, 237};
    static constexpr QPointF onNotes{162, 120};

    VirtualLoop loop;
    SimDesktopHarness harness;
    SimProcess sorvan;
    SimProcess notes;
    SimWindow window;
    std::optional<SimDesktopViewer> viewer;
    KeyPanel panel;
    std::uint32_t number = 0;
};

struct SpacesCase {
    const char* name;
    std::optional<std::uint64_t> behavior;  // none: never set
    bool onEverySpace;
};

void PrintTo(const SpacesCase& c, std::ostream* out)
{
    *out << c.name;
}

class PanelSpaces : public SimDesktopViewerPanelsTest, public ::testing::WithParamInterface<SpacesCase> {};

// Shown on Space 1, then Space 2 chosen: a managed panel (the Scene panel's and its backdrop's
// behaviour, a shield's, or none set) stays on Space 1 and is drawn only there; the drawer's,
// which can join all Spaces, is drawn on both.
TEST_P(PanelSpaces, APanelIsDrawnOnTheSpaceItWasShownOnUnlessItJoinsAllSpaces)
{
    if (GetParam().behavior)
        viewer->setCollectionBehavior(number, *GetParam().behavior);
    viewer->orderFront(number);
    loop.runUntilIdle();
    ASSERT_TRUE(panelShown());

    clickSpace(1);
    EXPECT_EQ(panelShown(), GetParam().onEverySpace) << "on Space 2";
    clickSpace(0);
    EXPECT_TRUE(panelShown()) << "back on Space 1";
}

INSTANTIATE_TEST_SUITE_P(
    SimDesktopViewerPanelsTest, PanelSpaces,
    ::testing::Values(SpacesCase{"NeverSet", std::nullopt, false},
                      SpacesCase{"ScenePanel", Behavior::managed | Behavior::fullScreenNone, false},
                      SpacesCase{"Shield", Behavior::transient | Behavior::fullScreenAuxiliary, false},
                      SpacesCase{"Drawer",
                                 Behavior::canJoinAllSpaces | Behavior::transient | Behavior::ignoresCycle
                                     | Behavior::fullScreenAuxiliary,
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Ordered out on Space 1 and in again on Space 2, a managed panel lives on Space 2; one that no
// longer joins all Spaces stays on the Space on show.
TEST_F(SimDesktopViewerPanelsTest, APanelOrderedInAgainLivesOnTheSpaceOnShowThen)
{
    viewer->orderFront(number);
    viewer->orderOut(number);
    clickSpace(1);
    viewer->orderFront(number);
    loop.runUntilIdle();
    EXPECT_TRUE(panelShown());
    clickSpace(0);
    EXPECT_FALSE(panelShown()) << "left on Space 2";

    viewer->setCollectionBehavior(number, Behavior::canJoinAllSpaces);
    loop.runUntilIdle();
    EXPECT_TRUE(panelShown()) << "joins Space 1 too";
    viewer->setCollectionBehavior(number, Behavior::managed);
    clickSpace(1);
    EXPECT_FALSE(panelShown()) << "stays on Space 1, where it was on show";
}

// Escape goes to the other applications' windows (the global key monitor) until the panel is
// clicked; then the panel takes every key, through the widget that has its focus, until
// another application's window is clicked, or while the panel is off show on another Space.
TEST_F(SimDesktopViewerPanelsTest, KeysGoToThePanelClickedLastWhileItIsOnShow)
{
    viewer->orderFront(number);
    loop.runUntilIdle();
    int escapesElsewhere = 0;
    const ObservationToken monitor = viewer->addKeyDownMonitor([&](const platform::KeyEvent& event) {
        if (event.keyCode == platform::KeyEvent::escape)
            ++escapesElsewhere;
    });

    key(Qt::Key_Escape);
    EXPECT_EQ(escapesElsewhere, 1) << "before any click on the panel";
    EXPECT_TRUE(panel.keys.empty());

    click(onPanel);
    EXPECT_EQ(viewer->keyPanel(), number);
    EXPECT_EQ(harness.desktop().snapshot().frontmostPID, notes.pid) << "the panel does not activate Sorvan";
    key(Qt::Key_Escape);
    key(Qt::Key_A);
    EXPECT_EQ(panel.keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_A}));
    EXPECT_EQ(escapesElsewhere, 1);

    // Its button has the focus: the keys go through it, on to the panel.
    click(QPointF(80, 170));
    EXPECT_EQ(panel.focusWidget(), panel.button);
    key(Qt::Key_Escape);
    EXPECT_EQ(panel.keys.size(), 3u);

    clickSpace(1);
    key(Qt::Key_Escape);
    EXPECT_EQ(escapesElsewhere, 2) << "the panel is on another Space";
    clickSpace(0);
    key(Qt::Key_Escape);
    EXPECT_EQ(panel.keys.size(), 4u) << "on show again, it still has the focus";

    click(onNotes);
    EXPECT_EQ(viewer->keyPanel(), std::nullopt);
    key(Qt::Key_Escape);
    EXPECT_EQ(escapesElsewhere, 3) << "Notes has the keys";
    EXPECT_EQ(panel.keys.size(), 4u);
}

// Escape that the panel with the keys leaves unanswered is heard as the program's: the key
// monitors hear it (an apply in progress stops wherever the person is).
TEST_F(SimDesktopViewerPanelsTest, EscapeThePanelLeavesUnansweredReachesTheKeyMonitors)
{
    viewer->orderFront(number);
    loop.runUntilIdle();
    int escapes = 0;
    const ObservationToken monitor = viewer->addKeyDownMonitor([&](const platform::KeyEvent& event) {
        if (event.keyCode == platform::KeyEvent::escape)
            ++escapes;
    });
    panel.answersEscape = false;
    click(onPanel);
    ASSERT_EQ(viewer->keyPanel(), number);

    key(Qt::Key_Escape);
    key(Qt::Key_A);
    EXPECT_EQ(panel.keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_A}));
    EXPECT_EQ(escapes, 1);
}

} // namespace
} // namespace sorvan::sim
