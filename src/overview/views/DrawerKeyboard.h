#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace sorvan {

// The drawer's keys that its controls leave alone: Return and Enter press the focused button,
// as Space does, the arrows go from card to card of the grid that holds the focus (a plain
// button would take them as Tab), and Tab follows what is on screen, top to bottom: the
// controls of `footer` come after the cards, whenever these were made. Only keys of the
// console's own window, heard at that window; a question over it answers its own. Owned by
// the console. Main thread only.
class DrawerKeyboard final : public QObject {
public:
    DrawerKeyboard(QWidget& console, QWidget& footer);
    ~DrawerKeyboard() override;

    // The console's Tab stops in the order Tab visits them; `current` (the focus) counts as one
    // where it stands even when it takes no Tab (a card holding the keys while it is busy).
    static std::vector<QWidget*> tabStops(QWidget& console, const QWidget& footer, const QWidget* current = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the key went to the control it was meant for.
    bool press(QWidget& focused, int key, bool repeated);
    bool tab(QWidget& focused, bool forward);
    void watchWindow();

    QPointer<QWidget> console_;
    QPointer<QWidget> footer_;
    QPointer<QObject> watchedWindow_;
};

} // namespace sorvan
