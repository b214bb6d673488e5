#pragma once

#include <QWidget>

namespace sorvan {

// The loading skeleton that stands in for a card while a tab loads: an icon square, two
// text bars, a preview block and a footer bar with a dot, all faint, on a faint card ground.
// Takes no clicks; one accessibility element labelled as loading.
class PlaceholderCard : public QWidget {
    Q_OBJECT

public:
    explicit PlaceholderCard(QWidget* parent = nullptr);

    // Takes the accessibility label in the language in effect now.
    void retitle();

    // Its own height; in a grid row beside higher cards it grows to theirs, its footer staying
    // at the bottom as theirs does.
    static constexpr int naturalHeight = 14 + 32 + 14 + 60 + 14 + 16 + 14;

    QSize sizeHint() const override { return {180, naturalHeight}; }
    QSize minimumSizeHint() const override { return {180, naturalHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace sorvan
