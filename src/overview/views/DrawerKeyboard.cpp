#include "overview/views/DrawerKeyboard.h"

#include "overview/views/CardGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace sorvan {

namespace {

// The card of a grid that holds `widget`, and that grid.
std::pair<CardGrid*, QWidget*> cardHolding(QWidget* widget)
{
    for (QWidget* card = widget; card && !card->isWindow(); card = card->parentWidget()) {
        if (auto* grid = qobject_cast<CardGrid*>(card->parentWidget()))
            return {grid, card};
    }
    return {nullptr, nullptr};
}

// The card's first stop in the Tab order: its face.
QWidget* firstStop(QWidget& card)
{
    QWidget* widget = &card;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisible() && widget->isEnabled())
            return widget;
        widget = widget->nextInFocusChain();
    } while (widget && widget != &card && card.isAncestorOf(widget));
    return nullptr;
}

} // namespace

DrawerKeyboard::DrawerKeyboard(QWidget& console, QWidget& footer)
    : QObject(&console), console_(&console), footer_(&footer)
{
    // The console's own events tell when its window shows.
    console.installEventFilter(this);
    watchWindow();
}

DrawerKeyboard::~DrawerKeyboard()
{
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
}

void DrawerKeyboard::watchWindow()
{
    // At the window, before the focused control: a button takes the arrows as Tab and
    // ignores Return. The window's native window is made (or made again) as it shows.
    QWindow* handle = console_ ? console_->window()->windowHandle() : nullptr;
    if (!handle || handle == watchedWindow_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = handle;
    handle->installEventFilter(this);
}

bool DrawerKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (!console_)
        return false;
    if (watched == console_) {
        if (event->type() == QEvent::Show)
            watchWindow();
        return false;
    }
    if (watched != watchedWindow_ || event->type() != QEvent::KeyPress)
        return false;
    QWidget* focused = console_->window()->focusWidget();
    if (!focused || !console_->isAncestorOf(focused) || QApplication::activePopupWidget())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier))
        return tab(*focused, false);
    if (modifiers != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_Tab)
        return tab(*focused, true);
    return press(*focused, key->key(), key->isAutoRepeat());
}

std::vector<QWidget*> DrawerKeyboard::tabStops(QWidget& console, const QWidget& footer, const QWidget* current)
{
    // Qt's chain is the order the controls were made in: the cards, made as they come, would
    // follow the footer made with the drawer.
    std::vector<QWidget*> stops;
    std::vector<QWidget*> footerStops;
    for (QWidget* widget = console.nextInFocusChain(); widget && widget != &console;
         widget = widget->nextInFocusChain()) {
        const bool stop = widget == current
                       || ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisible()
                           && widget->isEnabled());
        if (console.isAncestorOf(widget) && stop)
            (footer.isAncestorOf(widget) ? footerStops : stops).push_back(widget);
    }
    stops.insert(stops.end(), footerStops.begin(), footerStops.end());
    return stops;
}

bool DrawerKeyboard::tab(QWidget& focused, bool forward)
{
    std::vector<QWidget*> stops = tabStops(*console_, *footer_);
    // From the stop that holds the focus (a card's face may hand it to a child), or from where
    // the focus stands when no stop holds it.
    const auto holding = [&focused](QWidget* stop) { return stop == &focused || stop->isAncestorOf(&focused); };
    if (std::ranges::none_of(stops, holding))
        stops = tabStops(*console_, *footer_, &focused);
    if (stops.empty())
        return false;
    auto at = std::find(stops.begin(), stops.end(), &focused);
    if (at == stops.end())
        at = std::find_if(stops.begin(), stops.end(), holding);
    QWidget* next = nullptr;
    if (at == stops.end())
        next = forward ? stops.front() : stops.back();
    else if (forward)
        next = std::next(at) == stops.end() ? stops.front() : *std::next(at);
    else
        next = at == stops.begin() ? stops.back() : *std::prev(at);
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget* parent = next->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
            scroll->ensureWidgetVisible(next);
            break;
        }
    }
    return true;
}

bool DrawerKeyboard::press(QWidget& focused, int key, bool repeated)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* button = qobject_cast<QAbstractButton*>(&focused);
        if (!button || !button->isEnabled())
            return false;
        // A held Return presses once.
        if (!repeated)
            button->click();
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const auto [grid, card] = cardHolding(&focused);
        if (!grid)
            return false;
        // At the grid's edge the focus stays where it is.
        QWidget* beside = grid->cardBeside(*card, static_cast<Qt::Key>(key));
        QWidget* stop = beside ? firstStop(*beside) : nullptr;
        if (!stop)
            return true;
        stop->setFocus(Qt::TabFocusReason);
        for (QWidget* parent = grid->parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
                scroll->ensureWidgetVisible(stop);
                break;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace sorvan
