#include "views/WindowLevel.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace sorvan::views {

namespace {

constexpr const char* levelProperty = "sorvanWindowLevel";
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

// Raises the shown windows whose level is above `level`, lowest level first, each followed
// by the windows it holds.
void raiseWindowsAbove(int level)
{
    std::map<int, std::vector<QPointer<QWidget>>> above;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const std::optional<int> own = levelOf(*window);
        if (own && *own > level && window->isVisible())
            above[*own].emplace_back(window);
    }
    std::vector<QPointer<QWidget>> inOrder;
    for (auto& [own, windows] : above) {
        std::sort(windows.begin(), windows.end(), [](const QPointer<QWidget>& a, const QPointer<QWidget>& b) {
            return a->property(shownProperty).toULongLong() < b->property(shownProperty).toULongLong();
        });
        inOrder.insert(inOrder.end(), windows.begin(), windows.end());
    }
    for (const QPointer<QWidget>& window : inOrder) {
        if (!window)
            continue;
        window->raise();
        for (QWidget* held : QApplication::topLevelWidgets()) {
            const QWidget* parent = held->parentWidget();
            if (held->isVisible() && parent && parent->window() == window.data())
                held->raise();
        }
    }
}

// Sees every window shown with a level, once the showing is done (a window is often raised
// right after it is shown).
class LevelKeeper final : public QObject {
public:
    static void ensure()
    {
        static QPointer<LevelKeeper> keeper;
        if (keeper || !QCoreApplication::instance())
            return;
        keeper = new LevelKeeper(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(keeper);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const std::optional<int> level = window->isWindow() ? levelOf(*window) : std::nullopt;
        if (level) {
            window->setProperty(shownProperty, QVariant::fromValue(++shownCount_));
            QMetaObject::invokeMethod(
                this, [level = *level] { raiseWindowsAbove(level); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    using QObject::QObject;

    qulonglong shownCount_ = 0;
};

} // namespace

void setWindowLevel(QWidget& window, WindowLevel level)
{
    window.setProperty(levelProperty, static_cast<int>(level));
    LevelKeeper::ensure();
}

std::optional<WindowLevel> windowLevel(const QWidget& window)
{
    const std::optional<int> level = levelOf(window);
    return level ? std::optional(static_cast<WindowLevel>(*level)) : std::nullopt;
}

} // namespace sorvan::views
