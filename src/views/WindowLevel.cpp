#include "views/WindowLevel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <vector>

namespace sorvan::views {

namespace {

constexpr const char* levelProperty = "sorvanWindowLevel";
constexpr const char* takesKeysProperty = "sorvanWindowTakesKeys";
constexpr const char* escapeProperty = "sorvanWindowEscapeClosesIt";
// When a window with a level was last shown, counted: of two windows of one level, the one
// shown later stays above.
constexpr const char* shownProperty = "sorvanWindowShown";
// The level a window given the keys was lifted to, until it hides: the window the person types
// in stands in front of every other of Sorvan's, whatever its own level.
constexpr const char* liftedProperty = "sorvanWindowLifted";

std::optional<int> levelOf(const QWidget& window)
{
    const QVariant level = window.property(levelProperty);
    if (!level.isValid())
        return std::nullopt;
    return level.toInt();
}

// Where it stands among the windows with a level: its own level, or the one it was lifted to.
int standingOf(const QWidget& window)
{
    const QVariant lifted = window.property(liftedProperty);
    return lifted.isValid() ? lifted.toInt() : levelOf(window).value_or(0);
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
        const int levelA = standingOf(*a);
        const int levelB = standingOf(*b);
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
    // An alert still up whose window was put away (the drawer closed while an apply ran), or
    // whose window is drawn by the desktop's viewer rather than shown (the live Scene's panel),
    // stays above them all.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const bool putAway = levelOf(*window) && !window->isVisible();
        if (!putAway && !window->testAttribute(Qt::WA_DontShowOnScreen))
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

// Of two windows of one level, the one stamped later stands above.
void stampShown(QWidget& window)
{
    static qulonglong shownCount = 0;
    window.setProperty(shownProperty, QVariant::fromValue(++shownCount));
}

bool takesKeys(const QWidget& window)
{
    if (levelOf(window))
        return window.property(takesKeysProperty).toBool();
    // A menu keeps the keys only while it is open, and gives them back itself.
    return isHeldWindow(window) && window.windowType() != Qt::Popup;
}

// On a screen: a window the viewer scrolled off it is out of the person's sight.
bool inSight(const QWidget& window)
{
    if (!window.isVisible() || window.isMinimized())
        return false;
    const QRect frame = window.frameGeometry();
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&frame](const QScreen* screen) { return screen->geometry().intersects(frame); });
}

// The window of Sorvan's with a level that `window` is, or that holds it (a question's editor);
// none for the viewer, a menu or a window of the desktop's.
QWidget* levelledOf(QWidget& window)
{
    if (levelOf(window))
        return &window;
    if (!isHeldWindow(window) || window.windowType() == Qt::Popup)
        return nullptr;
    return levelledOf(*window.parentWidget()->window());
}

// The window the person is to type in stands in front of every other of Sorvan's that takes
// keys, its own questions aside, which stay above it: lifted to the highest level among them
// and counted as shown last, until it hides.
void bringToFront(QWidget& window)
{
    if (!levelOf(window) || !window.isVisible())
        return;
    const std::vector<QPointer<QWidget>> order = stacking();
    const auto front = std::find_if(order.rbegin(), order.rend(), [](const QPointer<QWidget>& shown) {
        return shown && levelOf(*shown) && takesKeys(*shown);
    });
    if (front == order.rend() || *front == &window)
        return;
    if (const int top = standingOf(**front); top > standingOf(window))
        window.setProperty(liftedProperty, top);
    stampShown(window);
    restack();
}

// Who has the keyboard, as the window system said or as the model asked it last.
struct Keys {
    QPointer<QWidget> holder;
    // The holder's identity, still known while it is being destroyed.
    const QObject* holderIdentity = nullptr;
    // Counts each time the model gave the keyboard to a window: a hand-over gives way to any
    // since. Not the window system's own moves, which Qt may report for a window X never
    // focused: the hand-over would give way to nobody.
    quint64 requests = 0;
    QPointer<QWidget> desktop;
    std::function<void(QWidget&)> bringIntoSight;
};

Keys& keys()
{
    static Keys state;
    return state;
}

void holdKeys(QWidget* window)
{
    Keys& state = keys();
    state.holder = window;
    state.holderIdentity = window;
}

void keep(QWidget& window);

// `intoSight`: whether the viewer scrolls to it (not under a click, which must not move what it
// pressed).
void requestKeys(QWidget& window, bool intoSight = true)
{
    // Kept, so that it hands the keys on when it goes, and is no longer taken for the holder.
    keep(window);
    holdKeys(&window);
    ++keys().requests;
    // What has the keyboard is in the person's sight: on a screen smaller than the desktop, the
    // viewer scrolls to it.
    const QPointer<QWidget> target(&window);
    if (intoSight && keys().bringIntoSight && &window != keys().desktop)
        keys().bringIntoSight(window);
    // Looked at again: what moves as the view scrolls may have closed it.
    if (target)
        target->activateWindow();
}

// The topmost window `window` holds that takes keys (its alert, its question), or itself.
QWidget& keyTarget(QWidget& window)
{
    QWidget* target = &window;
    for (const QPointer<QWidget>& shown : stacking()) {
        if (shown && shown != &window && isHeldWindow(*shown) && shown->parentWidget()->window() == &window
            && takesKeys(*shown) && inSight(*shown))
            target = shown;
    }
    return *target;
}

void activate(QWidget& window)
{
    if (QWidget* levelled = levelledOf(window))
        bringToFront(*levelled);
    requestKeys(keyTarget(window));
}

// The keyboard after the window that had it went: back to the window it asked for, else the
// topmost of Sorvan's windows in sight that takes keys, else the desktop.
void handOnKeyboard(const QPointer<QWidget>& askedFor)
{
    if (askedFor && inSight(*askedFor) && takesKeys(*askedFor)) {
        activate(*askedFor);
        return;
    }
    const std::vector<QPointer<QWidget>> order = stacking();
    for (auto window = order.rbegin(); window != order.rend(); ++window) {
        if (*window && inSight(**window) && takesKeys(**window)) {
            activate(**window);
            return;
        }
    }
    if (QWidget* desktop = keys().desktop; desktop && desktop->isVisible())
        requestKeys(*desktop);
}

// Once the closing is done (what closes a window often shows the next, and asks for the
// keyboard for it), and only when nothing took the keyboard meanwhile.
void handOnLater(const QObject* gone, QPointer<QWidget> window, QPointer<QWidget> askedFor)
{
    Keys& state = keys();
    if (state.holderIdentity != gone || !qApp)
        return;
    holdKeys(nullptr);
    const quint64 requests = state.requests;
    QMetaObject::invokeMethod(
        qApp,
        [requests, window = std::move(window), askedFor = std::move(askedFor)] {
            if (keys().requests != requests)
                return;
            // Hidden and shown again within one pass: the hide took its native window's keyboard,
            // and nobody gives it back but the model.
            if (window && window->isVisible() && takesKeys(*window) && inSight(*window)) {
                activate(*window);
                return;
            }
            // Shown again out of sight: handed on as if it had gone.
            handOnKeyboard(askedFor);
        },
        Qt::QueuedConnection);
}

QPointer<QWidget> openerOf(const QWidget& window);

// The window one that goes asks the keys back for: a held window's holder; for a window with a
// level, the window whose keys it took as it came (Settings for the page its button opened).
QPointer<QWidget> askedForBy(const QWidget& window)
{
    if (levelOf(window))
        return openerOf(window);
    return isHeldWindow(window) ? QPointer<QWidget>(window.parentWidget()->window()) : QPointer<QWidget>();
}

QWidget* widgetOf(const QWindow* handle)
{
    if (!handle)
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == handle)
            return widget;
    }
    return nullptr;
}

// The windows in sight that others hold and that take keys: the open questions and alerts.
std::vector<QWidget*> openQuestions()
{
    std::vector<QWidget*> questions;
    for (const QPointer<QWidget>& window : stacking()) {
        if (window && isHeldWindow(*window) && takesKeys(*window) && inSight(*window))
            questions.push_back(window);
    }
    return questions;
}

// A window just shown over another's open question goes beside it where the screen has room:
// the question stays in sight, and its window can still be answered.
void keepClearOfQuestions(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    // What the person sees of the screen: on one smaller than the desktop, the part the viewer
    // shows.
    QRect available = screen->availableGeometry();
    if (const QWidget* desktop = keys().desktop; desktop && desktop->isVisible())
        available = available.intersected(desktop->frameGeometry());
    std::vector<QRect> questions;
    for (const QWidget* question : openQuestions()) {
        if (question != &window && question->parentWidget()->window() != &window)
            questions.push_back(question->frameGeometry());
    }
    // The windows that stand above its level (the drawer): beside a question is no place under them.
    std::vector<QRect> above;
    for (const QPointer<QWidget>& shown : stacking()) {
        if (shown && shown != &window && levelOf(*shown) && takesKeys(*shown) && standingOf(*shown) > standingOf(window))
            above.push_back(shown->frameGeometry());
    }
    const QRect frame = window.frameGeometry();
    const auto meets = [](const std::vector<QRect>& frames, const QRect& place) {
        return std::any_of(frames.begin(), frames.end(), [&place](const QRect& other) { return other.intersects(place); });
    };
    if (!meets(questions, frame))
        return;
    constexpr int gap = 12;
    for (const QRect& question : questions) {
        if (!question.intersects(frame))
            continue;
        for (const int x : {question.right() + 1 + gap, question.left() - gap - frame.width()}) {
            const QRect beside(QPoint(x, frame.top()), frame.size());
            if (available.contains(beside) && !meets(questions, beside) && !meets(above, beside)) {
                window.move(window.pos() + (beside.topLeft() - frame.topLeft()));
                return;
            }
        }
    }
}

void followFocus();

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

// Hears its one window shown, hidden and destroyed.
class WindowKeeper final : public QObject {
public:
    static WindowKeeper& ensure(QWidget& window)
    {
        followFocus();
        if (WindowKeeper* kept = of(window))
            return *kept;
        auto* keeper = new WindowKeeper(window);
        window.installEventFilter(keeper);
        // A window destroyed while it has the keys, without hiding first (its native window gone).
        connect(&window, &QObject::destroyed, qApp, [identity = static_cast<const QObject*>(&window)] {
            handOnLater(identity, nullptr, nullptr);
        });
        return *keeper;
    }

    static WindowKeeper* of(const QWidget& window)
    {
        // Not findChild: a class without a meta-object of its own would match any child (the
        // window's layout) and the window would never get its keeper.
        for (QObject* child : window.children()) {
            if (auto* keeper = dynamic_cast<WindowKeeper*>(child))
                return keeper;
        }
        return nullptr;
    }

    // The window that had the keys when this one came; none once it is gone.
    QPointer<QWidget> opener;
    // Whether presentWindow has brought it since it last showed (it may show by itself first).
    bool presented = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        auto& window = static_cast<QWidget&>(*watched);
        if (event->type() == QEvent::Show)
            shown(window);
        else if (event->type() == QEvent::Hide) {
            window.setProperty(liftedProperty, QVariant());
            handOnLater(&window, &window, askedForBy(window));
        }
        return false;
    }

private:
    explicit WindowKeeper(QWidget& window) : QObject(&window) {}

    void shown(QWidget& window)
    {
        // Where the keys go back to when it goes, whatever shows above meanwhile; recorded
        // however it showed.
        opener = keys().holder != &window ? keys().holder : QPointer<QWidget>();
        presented = false;
        stampShown(window);
        if (takesKeys(window)) {
            for (const QPointer<QObject>& watcher : keyWatchers())
                watchKeysOf(window, *watcher);
        }
        // Once the showing is done: a window is often raised right after it is shown.
        QMetaObject::invokeMethod(this, &restack, Qt::QueuedConnection);
    }
};

void keep(QWidget& window)
{
    WindowKeeper::ensure(window);
}

QPointer<QWidget> openerOf(const QWidget& window)
{
    const WindowKeeper* keeper = WindowKeeper::of(window);
    return keeper ? keeper->opener : QPointer<QWidget>();
}

// A window that took the keys from the window system (a click) comes to the front with its
// questions.
void bringQuestionsForward(const QPointer<QWidget>& window)
{
    if (!window || keys().holder != window)
        return;
    bringToFront(*window);
    const std::vector<QWidget*> questions = openQuestions();
    const auto held = std::find_if(questions.rbegin(), questions.rend(),
                                   [&window](const QWidget* question) { return question->parentWidget()->window() == window; });
    if (held == questions.rend())
        return;
    // A modal question leaves its window nothing to do with the keys; beside an alert that
    // blocks nothing, the window keeps them.
    if ((*held)->windowModality() != Qt::NonModal)
        requestKeys(**held);
}

// Learns from the window system which window has the keyboard. A window of the program that
// gets it is one of Sorvan's from then on, so that its closing hands the keyboard on. A menu
// or a window that takes no keys leaves the holder as it is: neither keeps them.
// Without a window manager nobody raises a window that is clicked: a press on any part of one of
// Sorvan's windows brings it to the front, with its questions, and gives it the keys.
class ClickRaiser final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Each native window's press once, before its widgets see it. Every other object's
        // events are left unread: among them the work other threads post to the main thread,
        // which that work's receiver takes over from its thread first.
        if (!watched->isWindowType() || event->type() != QEvent::MouseButtonPress || QApplication::activePopupWidget())
            return false;
        QWidget* window = widgetOf(static_cast<QWindow*>(watched));
        if (!window || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            return false;
        QWidget* levelled = levelledOf(*window);
        if (!levelled || !takesKeys(*levelled))
            return false;
        bringToFront(*levelled);
        // Not scrolled into sight: what the press landed on stays under the pointer.
        if (takesKeys(*window) && keys().holder != window)
            requestKeys(*window, false);
        return false;
    }
};

void followFocus()
{
    static QPointer<QObject> follower;
    if (follower || !qApp)
        return;
    follower = new QObject(qApp);
    qApp->installEventFilter(new ClickRaiser(follower));
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, follower, [](QWindow* focus) {
        QWidget* window = widgetOf(focus);
        if (!window) {
            // The keyboard left the program (or went to no window).
            if (!focus)
                holdKeys(nullptr);
            return;
        }
        if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            return;
        if (const std::optional<int> level = levelOf(*window); level && !takesKeys(*window))
            return;
        WindowKeeper::ensure(*window);
        holdKeys(window);
        // Word of a click that took the keyboard to a window the same click closed (its Close):
        // it comes once the window is gone, and the keys go on as from a window that went.
        if (!window->isVisible()) {
            handOnLater(window, window, askedForBy(*window));
            return;
        }
        // Taken by the window system (a click), not asked of the model: a window that holds a
        // question comes forward with it, and the question that blocks it answers the keys.
        if (levelOf(*window)) {
            QMetaObject::invokeMethod(
                follower.data(), [taken = QPointer<QWidget>(window)] { bringQuestionsForward(taken); },
                Qt::QueuedConnection);
        }
    });
}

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
        // As each shows: a held window (a question) takes keys without a level of its own.
        if (window->isVisible() && takesKeys(*window))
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

void presentWindow(QWidget& window)
{
    QWidget& shown = *window.window();
    WindowKeeper& keeper = WindowKeeper::ensure(shown);
    // Coming, also when it showed by itself just before (the opener is recorded as it shows).
    const bool coming = !shown.isVisible() || !keeper.presented;
    if (shown.isVisible())
        stampShown(shown);
    else
        shown.show();
    keeper.presented = true;
    // Not the drawer, which stands where its status item is, nor a question of its own.
    if (coming && levelOf(shown) == static_cast<int>(WindowLevel::normal) && takesKeys(shown))
        keepClearOfQuestions(shown);
    shown.raise();
    restack();
    if (takesKeys(shown))
        activate(shown);
}

void giveKeys(QWidget& widget)
{
    QWidget& window = *widget.window();
    // A hidden window would hold the keys nobody can type into: they stay where they are.
    if (!window.isVisible() || window.isMinimized())
        return;
    WindowKeeper::ensure(window);
    activate(window);
}

void setDesktopWindow(QWidget& window)
{
    WindowKeeper::ensure(window);
    keys().desktop = &window;
}

void setSightKeeper(std::function<void(QWidget&)> bringIntoSight)
{
    keys().bringIntoSight = std::move(bringIntoSight);
}

void handKeysBackFromDesktop()
{
    Keys& state = keys();
    if (!state.desktop || state.holder != state.desktop || !qApp)
        return;
    // Once the click that gave the desktop the keyboard is done, unless the keyboard moved since.
    QMetaObject::invokeMethod(
        qApp,
        [requests = state.requests] {
            if (keys().requests == requests && keys().holder && keys().holder == keys().desktop)
                handOnKeyboard(nullptr);
        },
        Qt::QueuedConnection);
}

QWidget* keyWindow()
{
    return keys().holder;
}

} // namespace sorvan::views
