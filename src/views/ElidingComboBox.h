#pragma once

#include <QComboBox>

namespace sorvan::views {

// A drop-down list whose chosen text, when it does not fit the box, ends in "…" and is
// whole in the box's tooltip; the open list shows every row whole.
class ElidingComboBox final : public QComboBox {
    Q_OBJECT

public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The chosen text as the box draws it now, and the width it has for it.
    QString shownText() const;
    int textRoom() const;
    // The width at which every row of its list would show whole in the box.
    int wholeRowsWidth() const;

protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();
};

} // namespace sorvan::views
