#include "views/SecondClickGuard.h"

#include "views/testing/ViewTest.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <ostream>

namespace sorvan::views {
namespace {

// The second press of a pair, as it comes after the first.
struct SecondPress {
    const char* name;
    int afterMs;
    QPoint shift;  // from the first press
    bool underTheFirstsControl;  // the first click leaves its own control where it was
    int firstClicks;
    int secondClicks;
};

void PrintTo(const SecondPress& c, std::ostream* out)
{
    *out << c.name;
}

class SecondClickGuardTable : public ViewTest, public ::testing::WithParamInterface<SecondPress> {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        guardSecondClicks();
    }

    // A press and a release at `at`, `time` ms into the test, as the window system hands them
    // to the window.
    static void click(QWidget& window, QPoint at, quint64 time)
    {
        QWindow* handle = window.windowHandle();
        const QPointF global = window.mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        press.setTimestamp(time);
        QCoreApplication::sendEvent(handle, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        release.setTimestamp(time + 40);
        QCoreApplication::sendEvent(handle, &release);
    }
};

// A click that puts another control under the pointer (a card's stop button where its apply
// button was): the double click's second press does not reach it, a click of its own does;
// a double click on a control that stays reaches it twice.
TEST_P(SecondClickGuardTable, ASecondPressReachesOnlyTheControlTheFirstReached)
{
    const SecondPress& c = GetParam();
    QWidget window;
    window.resize(240, 120);
    auto* first = new QPushButton(QStringLiteral("Apply"), &window);
    auto* second = new QPushButton(QStringLiteral("Stop"), &window);
    first->setGeometry(20, 20, 200, 80);
    second->setGeometry(20, 20, 200, 80);
    second->hide();
    int firstClicks = 0;
    int secondClicks = 0;
    QObject::connect(first, &QPushButton::clicked, [&] {
        ++firstClicks;
        if (!c.underTheFirstsControl) {
            first->hide();
            second->show();
        }
    });
    QObject::connect(second, &QPushButton::clicked, [&] { ++secondClicks; });
    show(window, Appearance::light);
    ASSERT_NE(window.windowHandle(), nullptr);

    const QPoint at(100, 60);
    click(window, at, 1000);
    click(window, at + c.shift, 1000 + static_cast<quint64>(c.afterMs));
    EXPECT_EQ(firstClicks, c.firstClicks);
    EXPECT_EQ(secondClicks, c.secondClicks);

    // The guard holds no press back for long: a click after the pair reaches what is there.
    click(window, at, 5000);
    EXPECT_EQ(firstClicks + secondClicks, c.firstClicks + c.secondClicks + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SecondClickGuardTable,
    ::testing::Values(SecondPress{"WithinTheIntervalOnAControlThatCameUnderThePointer", 150, {0, 0}, false, 1, 0},
                      SecondPress{"AfterTheInterval", 900, {0, 0}, false, 1, 1},
                      SecondPress{"WithThePointerMovedAway", 150, {40, 0}, false, 1, 1},
                      SecondPress{"OnTheSameControl", 150, {0, 0}, true, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
