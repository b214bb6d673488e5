#include "overview/views/DrawerKeyboard.h"

#include "overview/views/CardGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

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

DrawerKeyboard::DrawerKeyboard(QWidget& console) : QObject(&console), console_(&console)
{
    // Before the focused control: a button takes the arrows as Tab and ignores Return.
    qApp->installEventFilter(this);
}

DrawerKeyboard::~DrawerKeyboard()
{
    qApp->removeEventFilter(this);
}

bool DrawerKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !console_ || !watched->isWidgetType())
        return false;
    auto* focused = static_cast<QWidget*>(watched);
    if (focused->window() != console_->window() || !console_->isAncestorOf(focused))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    return press(*focused, key->key(), key->isAutoRepeat());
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
