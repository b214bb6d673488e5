#include "views/ScreenPlacedMouseInput.h"

#include "views/testing/ViewTest.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <memory>

namespace sorvan::views {
namespace {

// A window of one button, [A], that grows to the left as a pane opens beside it, [P][A]: A
// stays where it is on the screen, P takes the place the window grew into.
class GrowingWindow {
public:
    GrowingWindow()
    {
        window.setWindowFlag(Qt::FramelessWindowHint);
        a->setGeometry(0, 0, 100, 40);
        p->setGeometry(0, 0, 100, 40);
        p->hide();
        QObject::connect(a, &QPushButton::clicked, [this] { clicked = QStringLiteral("A"); });
        QObject::connect(p, &QPushButton::clicked, [this] { clicked = QStringLiteral("P"); });
        window.setGeometry(400, 300, 100, 40);
        window.show();
    }

    void growPane()
    {
        window.setGeometry(300, 300, 200, 40);
        a->move(100, 0);
        p->show();
    }

    // Down and up, as the window system has them: within the window as it stood at `local`'s
    // origin, and at `global` on the screen.
    void click(QPointF local, QPointF global)
    {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, local, global, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window.windowHandle(), &event);
        }
    }

    QWidget window;
    QPushButton* a = new QPushButton(QStringLiteral("A"), &window);
    QPushButton* p = new QPushButton(QStringLiteral("P"), &window);
    QString clicked;
};

class ScreenPlacedMouseInputTest : public ViewTest {};

TEST_F(ScreenPlacedMouseInputTest, AClickMadeBeforeTheWindowMovedGoesToWhatIsNowUnderThePointer)
{
    GrowingWindow grown;
    ScreenPlacedMouseInput::install(grown.window);
    // The window system took the click on A before it had the window's new place: 50 into
    // the window that then began at 400.
    grown.growPane();
    grown.click(QPointF(50, 20), QPointF(450, 320));
    EXPECT_EQ(grown.clicked, QStringLiteral("A"));

    // Where window and screen agree, the click is left as it is: on the pane.
    grown.clicked.clear();
    grown.click(QPointF(50, 20), QPointF(350, 320));
    EXPECT_EQ(grown.clicked, QStringLiteral("P"));
}

TEST_F(ScreenPlacedMouseInputTest, ThePointerComingInBeforeTheWindowMovedEntersWhatIsNowUnderIt)
{
    GrowingWindow grown;
    ScreenPlacedMouseInput::install(grown.window);
    grown.growPane();
    QEnterEvent enter(QPointF(50, 20), QPointF(50, 20), QPointF(450, 320));
    QCoreApplication::sendEvent(grown.window.windowHandle(), &enter);
    EXPECT_TRUE(grown.a->underMouse());
    EXPECT_FALSE(grown.p->underMouse());
}

} // namespace
} // namespace sorvan::views
