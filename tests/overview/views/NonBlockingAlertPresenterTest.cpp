#include "overview/views/NonBlockingAlertPresenter.h"

#include "foundation/Clock.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"
#include "views/testing/ViewTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QImage>
#include <QMessageBox>
#include <QKeyEvent>
#include <QPointer>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {
namespace {

class NonBlockingAlert : public views::ViewTest {
protected:
    VirtualLoop loop;
    MainExecutor mainActor{loop.executor()};
};

TEST_F(NonBlockingAlert, TheCallerWaitsUntilClosedWhileTheMainActorRunsOn)
{
    NonBlockingAlertPresenter presenter(mainActor, nullptr);
    const TaskHandle<void> alert =
        spawn(loop.executor(), presenter.presentAlert(QStringLiteral("Scene 已应用，部分位置未完成"),
                                                      QStringLiteral("邮件：未找到窗口\n备忘录：已最小化"),
                                                      OverviewAlertTone::warning));
    bool otherWorkRan = false;
    const auto other = [&otherWorkRan]() -> Task<void> {
        otherWorkRan = true;
        co_return;
    };
    spawn(loop.executor(), other());
    loop.runUntilIdle();
    QPointer<QMessageBox> box = presenter.currentAlert();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(otherWorkRan);
    EXPECT_FALSE(alert.isFinished());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->text(), QStringLiteral("Scene 已应用，部分位置未完成"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("邮件：未找到窗口\n备忘录：已最小化"));
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), QStringLiteral("好")) << "the button in the language in effect";
    // Over the drawer's grey it reads as a window of its own: its edge is drawn apart from its ground.
    const QImage look = box->grab().toImage();
    EXPECT_NE(look.pixelColor(0, look.height() / 2), box->palette().color(QPalette::Window));

    box->button(QMessageBox::Ok)->click();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    loop.runUntilIdle();
    EXPECT_TRUE(alert.isFinished());
}

TEST_F(NonBlockingAlert, EndsTheWaitWhenItsParentGoes)
{
    auto parent = std::make_unique<QWidget>();
    NonBlockingAlertPresenter presenter(mainActor, parent.get());
    const TaskHandle<void> alert = spawn(loop.executor(), presenter.presentAlert(QStringLiteral("无法应用 Scene"), {}, OverviewAlertTone::warning));
    loop.runUntilIdle();
    ASSERT_FALSE(alert.isFinished());
    parent.reset();
    loop.runUntilIdle();
    EXPECT_TRUE(alert.isFinished());
}

// Shown, it would close the menu the person has open: it waits until the menu has closed.
TEST_F(NonBlockingAlert, ComesOnceTheOpenMenuHasClosed)
{
    QMenu menu;
    menu.addAction(QStringLiteral("退出"));
    menu.popup(QPoint(10, 10));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    NonBlockingAlertPresenter presenter(mainActor, nullptr);
    const TaskHandle<void> alert =
        spawn(loop.executor(), presenter.presentAlert(QStringLiteral("无法应用 Scene"), {}, OverviewAlertTone::warning));
    loop.runUntilIdle();
    EXPECT_EQ(presenter.currentAlert(), nullptr);
    EXPECT_TRUE(menu.isVisible());

    menu.hide();
    loop.runUntilIdle();
    ASSERT_NE(presenter.currentAlert(), nullptr);
    EXPECT_TRUE(presenter.currentAlert()->isVisible());
    presenter.currentAlert()->close();
    loop.runUntilIdle();
}

// An Escape meant for the apply, pressed just as it ended, must not take its outcome away
// unread; one pressed once the alert has been read closes it. A stop is marked as no failure.
struct EscapeCase {
    const char* name;
    OverviewAlertTone tone;
    std::chrono::milliseconds after;  // from the alert showing to the Escape
    bool closes;
};

void PrintTo(const EscapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class AlertEscape : public NonBlockingAlert, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(AlertEscape, ClosesItOnlyOnceItHasBeenUpAMoment)
{
    const EscapeCase& c = GetParam();
    const std::shared_ptr<Clock> clock(&loop.clock(), [](Clock*) {});
    NonBlockingAlertPresenter presenter(mainActor, nullptr, clock);
    const TaskHandle<void> alert =
        spawn(loop.executor(), presenter.presentAlert(QStringLiteral("已停止应用 Scene"), {}, c.tone));
    loop.runUntilIdle();
    QPointer<QMessageBox> box = presenter.currentAlert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), c.tone == OverviewAlertTone::warning ? QMessageBox::Warning : QMessageBox::Information);

    loop.runFor(c.after);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box->button(QMessageBox::Ok), &escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    loop.runUntilIdle();
    EXPECT_EQ(alert.isFinished(), c.closes);
    EXPECT_EQ(box.isNull(), c.closes);
    if (box)
        box->close();
    loop.runUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Moments, AlertEscape,
    ::testing::Values(EscapeCase{"AsItShows", OverviewAlertTone::neutral, std::chrono::milliseconds(0), false},
                      EscapeCase{"WithinTheGrace", OverviewAlertTone::warning, std::chrono::milliseconds(400), false},
                      EscapeCase{"OnceRead", OverviewAlertTone::neutral, std::chrono::milliseconds(1500), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Where an alert goes over a drawer at (992, 87), 520 × 629 on a screen of 1512 × 982: beside
// its tabs (x 1069, below the header and above the footer) or below them (from y 347).
struct AlertPlacementCase {
    const char* name;
    QSize alert;
    QPoint expected;
};

void PrintTo(const AlertPlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class AlertPlacement : public ::testing::TestWithParam<AlertPlacementCase> {};

const std::vector<QRect> drawerAreas{QRect(1069, 152, 443, 509), QRect(992, 347, 520, 369)};
const QRect screen(0, 0, 1512, 982);

TEST_P(AlertPlacement, LeavesWhatLiesOutsideTheAreasInView)
{
    const AlertPlacementCase& c = GetParam();
    const QPoint placed = NonBlockingAlertPresenter::placement(c.alert, drawerAreas, screen);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(screen.contains(QRect(placed, c.alert)));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AlertPlacement,
    ::testing::Values(
        // Centred beside the tabs.
        AlertPlacementCase{"BesideTheTabs", QSize(430, 170), QPoint(1069 + 6, 152 + 169)},
        // Too wide for that: centred below the tabs.
        AlertPlacementCase{"TooWideBesideThem", QSize(500, 200), QPoint(992 + 10, 347 + 84)},
        // Too tall for either: at the top of the first as wide, hanging below the drawer.
        AlertPlacementCase{"TooTallForEither", QSize(430, 560), QPoint(1069 + 6, 152)},
        // Wider than the drawer: at the top of the last, as far inside the screen as it goes.
        AlertPlacementCase{"WiderThanTheDrawer", QSize(600, 400), QPoint(1512 - 600, 347)},
        // Taller than the room below the header on the screen: the screen wins.
        AlertPlacementCase{"TallerThanTheScreenLeaves", QSize(430, 900), QPoint(1069 + 6, 982 - 900)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
