#pragma once

#include "system/finder/FinderLocationIcon.h"

#include <QWidget>

namespace sorvan {

namespace views {
class FinderLocationIconProvider;
}

// A file-manager location's icon in a square of a given side, fitted; template images are
// tinted in the secondary colour like text.
class FinderLocationIconView final : public QWidget {
    Q_OBJECT

public:
    FinderLocationIconView(views::FinderLocationIconProvider& provider, QWidget* parent = nullptr);

    void setIcon(FinderLocationIcon icon);
    const FinderLocationIcon& icon() const { return icon_; }
    void setSide(int side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    views::FinderLocationIconProvider& provider_;
    FinderLocationIcon icon_;
};

} // namespace sorvan
