// Whose keys a watcher of Sorvan's keys reads: every window of Sorvan's that takes keys, a
// question another window holds included, whether it showed before the watch began or after;
// no other window.
#include "views/WindowLevel.h"

#include "views/testing/ViewTest.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QWindow>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace sorvan::views {
namespace {

// Counts the key presses it filters.
class KeyCount final : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

// The key as the window system delivers it: to the window that has the keyboard.
void pressKey(QWidget& window)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &press);
}

struct WatchCase {
    const char* name;
    // Makes the window and shows it as Sorvan shows its windows (or as a window that is not
    // Sorvan's shows), `holder` being a window of Sorvan's that may hold it.
    std::function<std::unique_ptr<QWidget>(QWidget& holder)> show;
    bool read;
};

void PrintTo(const WatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyWatch : public ViewTest, public ::testing::WithParamInterface<WatchCase> {
protected:
    void SetUp() override
    {
        setWindowRole(holder, WindowRole{});
        presentWindow(holder);
    }

    QWidget holder;
};

TEST_P(KeyWatch, ReadsTheKeysOfSorvansWindowsThatTakeThemWhenEverTheyShowed)
{
    const std::unique_ptr<QWidget> before = GetParam().show(holder);
    KeyCount watcher;
    watchKeys(watcher);
    const std::unique_ptr<QWidget> after = GetParam().show(holder);

    pressKey(*before);
    EXPECT_EQ(watcher.presses, GetParam().read ? 1 : 0) << "a window shown before the watch began";
    pressKey(*after);
    EXPECT_EQ(watcher.presses, GetParam().read ? 2 : 0) << "a window shown after the watch began";
    stopWatchingKeys(watcher);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, KeyWatch,
    ::testing::Values(WatchCase{"SorvansWindow",
                                [](QWidget&) {
                                    auto window = std::make_unique<QWidget>();
                                    setWindowRole(*window, WindowRole{});
                                    presentWindow(*window);
                                    return window;
                                },
                                true},
                      WatchCase{"AQuestionAWindowOfSorvansHolds",
                                [](QWidget& holder) {
                                    std::unique_ptr<QWidget> question = std::make_unique<QDialog>(&holder);
                                    presentWindow(*question);
                                    return question;
                                },
                                true},
                      WatchCase{"SorvansWindowThatTakesNoKeys",
                                [](QWidget&) {
                                    auto window = std::make_unique<QWidget>();
                                    setWindowRole(*window, WindowRole{.takesKeys = false});
                                    presentWindow(*window);
                                    return window;
                                },
                                false},
                      WatchCase{"AWindowNotSorvans",
                                [](QWidget&) {
                                    auto window = std::make_unique<QWidget>();
                                    window->show();
                                    return window;
                                },
                                false}),
    [](const ::testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
