#pragma once

#include "layout-picker/views/WindowLayoutPicker.h"
#include "overview/views/EaseOutTransition.h"
#include "views/Appearance.h"

#include <QtGlobal>

#include <memory>

class QWidget;

namespace sorvan {

// A drawer card's hover flag and how far its highlight is in: the flag follows the pointer
// at once, the highlight eases in and out after it over 0.14 s on the clock, repainting the
// card at each frame. Without a clock the highlight follows the flag at once. It belongs to
// the card it repaints. Main thread only.
class CardHoverHighlight {
public:
    static constexpr double duration = 0.14;

    CardHoverHighlight(QWidget& card, const WindowLayoutPickerServices& services);

    CardHoverHighlight(const CardHoverHighlight&) = delete;
    CardHoverHighlight& operator=(const CardHoverHighlight&) = delete;

    void setHovered(bool hovered);
    bool isHovered() const { return hovered_; }
    // 0 resting … 1 fully highlighted, as drawn now.
    qreal amount() const;
    bool isRunning() const { return transition_ && transition_->isRunning(); }

private:
    QWidget& card_;
    bool hovered_ = false;
    std::unique_ptr<EaseOutTransition> transition_;
};

// Paints a drawer card's surface, highlighted by `highlight` (0 … 1), over the whole card.
void paintCardSurface(QWidget& card, qreal highlight, views::Contrast contrast);

} // namespace sorvan
