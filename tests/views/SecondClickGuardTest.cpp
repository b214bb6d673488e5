#include "views/SecondClickGuard.h"

#include "views/testing/ViewTest.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <optional>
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
        // The guard lives as long as the application: each test's clicks come later than the last's.
        static quint64 start = 0;
        start += 100000;
        base = start;
    }

    quint64 base = 0;

    // A press or a release at `at`, `time` ms into the test, as the window system hands it to
    // the window.
    static void send(QWidget& window, QEvent::Type type, QPoint at, quint64 time, std::optional<QPointF> onScreen = {})
    {
        const QPointF global = onScreen.value_or(window.mapToGlobal(QPointF(at)));
        QMouseEvent event(type, QPointF(at), global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    }

    static void click(QWidget& window, QPoint at, quint64 time)
    {
        send(window, QEvent::MouseButtonPress, at, time);
        send(window, QEvent::MouseButtonRelease, at, time + 40);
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
    click(window, at, base + 1000);
    click(window, at + c.shift, base + 1000 + static_cast<quint64>(c.afterMs));
    EXPECT_EQ(firstClicks, c.firstClicks);
    EXPECT_EQ(secondClicks, c.secondClicks);

    // The guard holds no press back for long: a click after the pair reaches what is there.
    click(window, at, base + 5000);
    EXPECT_EQ(firstClicks + secondClicks, c.firstClicks + c.secondClicks + 1);
}

// A window that moved under a press sends it again where it now stands (same time and place on
// the screen, another place in the window): one press, which reaches what is drawn there.
TEST_F(SecondClickGuardTable, APressSentAgainIsNoSecondPress)
{
    QWidget window;
    window.resize(240, 120);
    auto* left = new QPushButton(QStringLiteral("Left"), &window);
    auto* right = new QPushButton(QStringLiteral("Right"), &window);
    left->setGeometry(10, 20, 100, 80);
    right->setGeometry(130, 20, 100, 80);
    int rightClicks = 0;
    QObject::connect(right, &QPushButton::clicked, [&] { ++rightClicks; });
    show(window, Appearance::light);

    const QPointF onScreen = window.mapToGlobal(QPointF(180, 60));
    send(window, QEvent::MouseButtonPress, {60, 60}, base + 1000, onScreen);
    send(window, QEvent::MouseButtonPress, {180, 60}, base + 1000, onScreen);
    send(window, QEvent::MouseButtonRelease, {180, 60}, base + 1040, onScreen);
    EXPECT_EQ(rightClicks, 1);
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
