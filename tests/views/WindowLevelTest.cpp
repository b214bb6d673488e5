#include "views/WindowLevel.h"

#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <array>
#include <memory>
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
    order.raised.clear();

    QWidget lower(nullptr, Qt::Window);
    setWindowLevel(lower, WindowLevel::normal);
    lower.show();
    QApplication::processEvents();

    EXPECT_EQ(order.raised, (std::vector<const QObject*>{windows[3].get(), windows[2].get(), windows[1].get(),
                                                         windows[0].get()}))
        << "raised from the first shown to the last, so that the last ends on top";
}

} // namespace
} // namespace sorvan::views
