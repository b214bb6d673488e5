#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

namespace sorvan::test {

// Whether a pixel of `area` stands out from `background` by more than an anti-aliased edge
// or a faint frame would: text, a symbol or a control is drawn there.
inline bool showsInk(const QImage& image, const QRect& area, const QColor& background)
{
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int difference = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                                   + std::abs(c.blue() - background.blue());
            if (difference > 120)
                return true;
        }
    }
    return false;
}

// How many pixels of `area` differ between two images of the same size.
inline int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    const QRect inside = area & a.rect() & b.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

} // namespace sorvan::test
