#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace sorvan {

// The drawer's keys that its controls leave alone: Return and Enter press the focused button,
// as Space does, and the arrows go from card to card of the grid that holds the focus (a
// plain button would take them as Tab). Only keys of the console's own window; a question
// over it answers its own. Owned by the console. Main thread only.
class DrawerKeyboard final : public QObject {
public:
    explicit DrawerKeyboard(QWidget& console);
    ~DrawerKeyboard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the key went to the control it was meant for.
    bool press(QWidget& focused, int key, bool repeated);

    QPointer<QWidget> console_;
};

} // namespace sorvan
