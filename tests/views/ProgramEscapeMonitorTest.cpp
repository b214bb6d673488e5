#include "views/ProgramEscapeMonitor.h"

#include "views/WindowLevel.h"

#include "views/testing/ViewTest.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QWindow>

#include <memory>

namespace sorvan::views {
namespace {

// The key as the window system delivers it: to the window that has the keyboard.
bool pressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(window.windowHandle(), &press);
    return press.isAccepted();
}

class ProgramEscapeMonitorTest : public ViewTest {
protected:
    int escapes = 0;
    QWidget panel;
    QWidget viewer;
    std::unique_ptr<ProgramEscapeMonitor> monitor =
        std::make_unique<ProgramEscapeMonitor>([this] { ++escapes; }, QPointer<QWidget>(&viewer));

    void SetUp() override
    {
        setWindowRole(panel, WindowRole{});
        panel.show();
        viewer.show();
    }
};

TEST_F(ProgramEscapeMonitorTest, TakesEscapeInAnyWindowOfTheProgramOnce)
{
    pressKey(panel, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    // Not Escape, or Escape with a modifier: left to the window.
    pressKey(panel, Qt::Key_Return);
    pressKey(panel, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(escapes, 1);
}

TEST_F(ProgramEscapeMonitorTest, LeavesEscapeToWhatAnswersItNearerTheKeyboard)
{
    // The viewer's keys are another monitor's.
    pressKey(viewer, Qt::Key_Escape);
    EXPECT_EQ(escapes, 0);

    QDialog question;
    question.show();
    pressKey(question, Qt::Key_Escape);
    EXPECT_EQ(escapes, 0);
    question.hide();

    QMenu menu;
    menu.addAction(QStringLiteral("Quit"));
    menu.popup(QPoint(10, 10));
    pressKey(panel, Qt::Key_Escape);
    EXPECT_EQ(escapes, 0);
    menu.hide();

    pressKey(panel, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
}

// A window of Sorvan's shown after the apply started is heard as well; one that Escape closes
// keeps its Escape, and one that is not Sorvan's is not read at all.
TEST_F(ProgramEscapeMonitorTest, HearsTheWindowsShownLaterAndLeavesThoseEscapeCloses)
{
    QWidget later;
    setWindowRole(later, WindowRole{});
    later.show();
    pressKey(later, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);

    QWidget settings;
    setWindowRole(settings, WindowRole{.escapeClosesIt = true});
    settings.show();
    pressKey(settings, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);

    QWidget notSorvans;
    notSorvans.show();
    pressKey(notSorvans, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
}

TEST_F(ProgramEscapeMonitorTest, EndsWithTheMonitor)
{
    monitor.reset();
    pressKey(panel, Qt::Key_Escape);
    EXPECT_EQ(escapes, 0);
}

} // namespace
} // namespace sorvan::views
