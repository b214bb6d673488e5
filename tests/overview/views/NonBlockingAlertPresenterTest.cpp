#include "overview/views/NonBlockingAlertPresenter.h"

#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"
#include "views/testing/ViewTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <memory>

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
                                                      QStringLiteral("邮件：未找到窗口\n备忘录：已最小化")));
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
    const TaskHandle<void> alert = spawn(loop.executor(), presenter.presentAlert(QStringLiteral("无法应用 Scene"), {}));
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
        spawn(loop.executor(), presenter.presentAlert(QStringLiteral("无法应用 Scene"), {}));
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

} // namespace
} // namespace sorvan::test
