#pragma once

#include "model/OverviewCategory.h"

#include <QAbstractButton>

namespace sorvan {

// One tab of the console's sidebar: the category's symbol over its title, 58 by 54, in the
// accent on a faint accent ground when selected, else in the secondary colour.
class CategoryTab : public QAbstractButton {
    Q_OBJECT

public:
    explicit CategoryTab(OverviewCategory category, QWidget* parent = nullptr);

    OverviewCategory category() const { return category_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Takes the title in the language in effect now ("Finder" and "App" never change).
    void retitle();

    static QString symbolOf(OverviewCategory category);
    static QString titleOf(OverviewCategory category);
    // The title's font, under the symbol: capitals of at least 9 pixels.
    static QFont titleFont();

    QSize sizeHint() const override { return {58, 54}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    OverviewCategory category_;
    bool selected_ = false;
};

} // namespace sorvan
