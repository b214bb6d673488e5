#include "views/WindowLevel.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace sorvan::views {

namespace {

constexpr const char* levelProperty = "sorvanWindowLevel";
constexpr const char* takesKeysProperty = "sorvanWindowTakesKeys";
constexpr const char* escapeProperty = "sorvanWindowEscapeClosesIt";
// When a window with a level was last shown, counted: of two windows of one level, the one
// shown later stays above.
constexpr const char* shownProperty = "sorvanWindowShown";

std::optional<int> levelOf(const QWidget& window)
{
    const QVariant level = window.property(levelProperty);
    if (!level.isValid())
        return std::nullopt;
    return level.toInt();
}

// A window another holds: it stands above its holder (an alert, a question, a menu).
bool isHeldWindow(const QWidget& window)
{
    switch (window.windowType()) {
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return false;
    default: return window.isWindow() && window.parentWidget() != nullptr;
    }
}

// The shown windows with a level, bottom to top as they are to stand: by level, then by when
// they were shown; each followed by the windows it holds.
std::vector<QPointer<QWidget>> stacking()
{
    std::vector<QWidget*> levelled;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (levelOf(*window) && window->isVisible())
            levelled.push_back(window);
    }
    // Each window's shown count is its own: the order is total.
    std::sort(levelled.begin(), levelled.end(), [](const QWidget* a, const QWidget* b) {
        const int levelA = *levelOf(*a);
        const int levelB = *levelOf(*b);
        if (levelA != levelB)
            return levelA < levelB;
        return a->property(shownProperty).toULongLong() < b->property(shownProperty).toULongLong();
    });
    const auto heldBy = [](const QWidget* window, const QWidget& held) {
        return held.isVisible() && isHeldWindow(held) && !levelOf(held) && held.parentWidget()->window() == window;
    };
    std::vector<QPointer<QWidget>> order;
    for (QWidget* window : levelled) {
        order.emplace_back(window);
        for (QWidget* held : QApplication::topLevelWidgets()) {
            if (heldBy(window, *held))
                order.emplace_back(held);
        }
    }
    // An alert still up whose window was put away (the drawer closed while an apply ran) stays
    // above them all.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!levelOf(*window) || window->isVisible())
            continue;
        for (QWidget* held : QApplication::topLevelWidgets()) {
            if (heldBy(window, *held))
                order.emplace_back(held);
        }
    }
    return order;
}

void restack()
{
    for (const QPointer<QWidget>& window : stacking()) {
        if (window)
            window->raise();
    }
}

bool takesKeys(const QWidget& window)
{
    if (levelOf(window))
        return window.property(takesKeysProperty).toBool();
    // A menu keeps the keys only while it is open, and gives them back itself.
    return isHeldWindow(window) && window.windowType() != Qt::Popup;
}

// The keyboard after one of Sorvan's windows closed with it: the topmost of its windows still
// shown that takes keys.
void handOnKeyboard()
{
    const QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible())
        return;
    const std::vector<QPointer<QWidget>> order = stacking();
    for (auto window = order.rbegin(); window != order.rend(); ++window) {
        if (*window && (*window)->isVisible() && takesKeys(**window)) {
            (*window)->activateWindow();
            return;
        }
    }
}

// Those that watch the keys of Sorvan's windows.
std::vector<QPointer<QObject>>& keyWatchers()
{
    static std::vector<QPointer<QObject>> watchers;
    std::erase_if(watchers, [](const QPointer<QObject>& watcher) { return watcher.isNull(); });
    return watchers;
}

void watchKeysOf(QWidget& window, QObject& watcher)
{
    if (QWindow* handle = window.windowHandle())
        handle->installEventFilter(&watcher);
}

// Hears its one window shown and hidden.
class WindowKeeper final : public QObject {
public:
    static void ensure(QWidget& window)
    {
        // Not findChild: a class without a meta-object of its own would match any child (the
        // window's layout) and the window would never get its keeper.
        const QObjectList& children = window.children();
        const bool kept = std::any_of(children.begin(), children.end(),
                                      [](const QObject* child) { return dynamic_cast<const WindowKeeper*>(child); });
        if (!kept)
            window.installEventFilter(new WindowKeeper(window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        auto& window = static_cast<QWidget&>(*watched);
        if (event->type() == QEvent::Show)
            shown(window);
        else if (event->type() == QEvent::Hide)
            hidden(window);
        return false;
    }

private:
    explicit WindowKeeper(QWidget& window) : QObject(&window) {}

    void shown(QWidget& window)
    {
        static qulonglong shownCount = 0;
        window.setProperty(shownProperty, QVariant::fromValue(++shownCount));
        if (takesKeys(window)) {
            for (const QPointer<QObject>& watcher : keyWatchers())
                watchKeysOf(window, *watcher);
        }
        // Once the showing is done: a window is often raised right after it is shown.
        QMetaObject::invokeMethod(this, &restack, Qt::QueuedConnection);
    }

    void hidden(QWidget& window)
    {
        const QWidget* active = QApplication::activeWindow();
        if (active && active != &window)
            return;
        // Once the closing is done: what closes a window often shows the next. Not once the
        // window is gone (its keeper with it) or shown again.
        QMetaObject::invokeMethod(
            this,
            [window = QPointer<QWidget>(&window)] {
                if (window && !window->isVisible())
                    handOnKeyboard();
            },
            Qt::QueuedConnection);
    }
};

} // namespace

void setWindowRole(QWidget& window, WindowRole role)
{
    window.setProperty(levelProperty, static_cast<int>(role.level));
    window.setProperty(takesKeysProperty, role.takesKeys);
    window.setProperty(escapeProperty, role.escapeClosesIt);
    WindowKeeper::ensure(window);
}

void setWindowLevel(QWidget& window, WindowLevel level)
{
    WindowRole role = windowRole(window).value_or(WindowRole{});
    role.level = level;
    setWindowRole(window, role);
}

std::optional<WindowLevel> windowLevel(const QWidget& window)
{
    const std::optional<int> level = levelOf(window);
    return level ? std::optional(static_cast<WindowLevel>(*level)) : std::nullopt;
}

std::optional<WindowRole> windowRole(const QWidget& window)
{
    const std::optional<WindowLevel> level = windowLevel(window);
    if (!level)
        return std::nullopt;
    return WindowRole{*level, window.property(takesKeysProperty).toBool(), window.property(escapeProperty).toBool()};
}

void watchKeys(QObject& watcher)
{
    std::vector<QPointer<QObject>>& watchers = keyWatchers();
    if (std::none_of(watchers.begin(), watchers.end(),
                     [&watcher](const QPointer<QObject>& known) { return known == &watcher; }))
        watchers.emplace_back(&watcher);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && levelOf(*window) && takesKeys(*window))
            watchKeysOf(*window, watcher);
    }
}

void stopWatchingKeys(QObject& watcher)
{
    std::erase(keyWatchers(), &watcher);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (QWindow* handle = window->windowHandle())
            handle->removeEventFilter(&watcher);
    }
}

} // namespace sorvan::views
