/*
 * Finds and measures things on a screenshot by colour alone. findPrimaryDisplay locates the menu
 * bar row by row and derives the drawing's corner and scale from it, which toScreen and
 * findStatusItem then use. The measuring functions clip their area to the image first, so that
 * they read existing pixels only, and keep no state between calls.
 */
#include "ScreenProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sorvan::test {

namespace {

// The simulated menu bar's colour in the light appearance (a faint gradient about it).
const QColor menuBarColour(0xe6, 0xe8, 0xed);

// Each channel is compared by itself, the limit included: with a tolerance of 4, a red of 0xe6
// accepts 0xe2 to 0xea.
bool near(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The row's first and last pixel of the colour, when the colour fills most of the span
// between them (a menu bar's texts and marks aside).
std::optional<std::pair<int, int>> colourSpan(const QImage& screen, int y, QColor colour)
{
    int first = -1;
    int last = -1;
    int count = 0;
    for (int x = 0; x < screen.width(); ++x) {
        if (near(screen.pixel(x, y), colour, 4)) {
            first = first < 0 ? x : first;
            last = x;
            ++count;
        }
    }
    // A span from 100 to 1099 is 999 long and needs at least 599 matching pixels; one shorter than
    // 200 is refused however full it is.
    if (first < 0 || last - first < 200 || count < (last - first) * 3 / 5)
        return std::nullopt;
    return std::pair{first, last};
}

} // namespace

QRect DrawnDisplay::toScreen(const QRectF& frame) const
{
    return QRectF(toScreen(frame.topLeft()), toScreen(frame.bottomRight())).toRect();
}

std::optional<DrawnDisplay> findPrimaryDisplay(const QImage& screen, double pointsWide)
{
    // The menu bar: the first band of rows, at least 10 high, whose span of its colour keeps
    // the same ends.
    for (int y = 0; y < screen.height(); ++y) {
        const auto span = colourSpan(screen, y, menuBarColour);
        if (!span)
            continue;
        int bottom = y;
        // Both ends must stay equal: a row whose span is missing or one pixel off ends the band.
        while (bottom + 1 < screen.height() && colourSpan(screen, bottom + 1, menuBarColour) == span)
            ++bottom;
        if (bottom - y + 1 < 10) {
            y = bottom;
            continue;
        }
        DrawnDisplay display;
        display.menuBar = QRect(QPoint(span->first, y), QPoint(span->second, bottom));
        // A bar 756 pixels wide for 1512 points gives 0.5 pixels a point; the width counts both
        // end pixels.
        display.scale = display.menuBar.width() / pointsWide;
        return display;
    }
    return std::nullopt;
}

std::optional<QPoint> findStatusItem(const QImage& screen, const DrawnDisplay& display)
{
    const QRect bar = display.menuBar;
    QRect mark;
    // Scans leftwards from the bar's right end until five clear columns follow the mark, so that
    // its parts join but its neighbour stays out. With the mark's left edge at 1000, columns down
    // to 995 are still searched, and a dark pixel there moves the limit on.
    for (int x = bar.right(); x >= bar.left() && (mark.isNull() || x > mark.left() - 6); --x) {
        for (int y = bar.top(); y <= bar.bottom(); ++y) {
            if (qGray(screen.pixel(x, y)) < 96)
                mark = mark.isNull() ? QRect(x, y, 1, 1) : mark.united(QRect(x, y, 1, 1));
        }
    }
    if (mark.isNull())
        return std::nullopt;
    return mark.center();
}

double shareOf(const QImage& screen, const QRect& area, QColor colour, int tolerance)
{
    const QRect inside = area.intersected(screen.rect());
    if (inside.isEmpty())
        return 0;
    long long count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += near(screen.pixel(x, y), colour, tolerance) ? 1 : 0;
    }
    return static_cast<double>(count) / (static_cast<double>(inside.width()) * inside.height());
}

QRect boundsOf(const QImage& screen, const QRect& area, QColor colour, int tolerance)
{
    const QRect inside = area.intersected(screen.rect());
    // A null rectangle adds nothing to a union, so the first match sets the bounds alone instead
    // of stretching them from the origin.
    QRect bounds;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (near(screen.pixel(x, y), colour, tolerance))
                bounds = bounds.united(QRect(x, y, 1, 1));
        }
    }
    return bounds;
}

QRect boundsOfNew(const QImage& before, const QImage& after, const QRect& area, QColor colour, int tolerance)
{
    const QRect inside = area.intersected(before.rect()).intersected(after.rect());
    QRect bounds;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Compared at the same place on both screens, so a mark that moved counts only where
            // it does not overlap its old self.
            if (near(after.pixel(x, y), colour, tolerance) && !near(before.pixel(x, y), colour, tolerance))
                bounds = bounds.united(QRect(x, y, 1, 1));
        }
    }
    return bounds;
}

double differingShare(const QImage& before, const QImage& after, const QRect& area)
{
    const QRect inside = area.intersected(before.rect()).intersected(after.rect());
    if (inside.isEmpty())
        return 0;
    long long count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // The hair is 4 levels in a channel: a change of 5 in red alone counts.
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += near(before.pixel(x, y), QColor::fromRgb(after.pixel(x, y)), 4) ? 0 : 1;
    }
    return static_cast<double>(count) / (static_cast<double>(inside.width()) * inside.height());
}

QRect inkBounds(const QImage& screen, const QRect& area, QColor background)
{
    // Ink: clearly apart from the background, not the faint fringe of smoothed edges.
    const auto isInk = [&](QRgb pixel) {
        // The three differences are added: 50 in each channel makes 150 and is not ink, 51 makes
        // 153 and is.
        return std::abs(qRed(pixel) - background.red()) + std::abs(qGreen(pixel) - background.green())
                   + std::abs(qBlue(pixel) - background.blue())
               > 150;
    };
    const QRect inside = area.intersected(screen.rect());
    QRect bounds;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (isInk(screen.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int inkHeight(const QImage& screen, const QRect& area, QColor background)
{
    // No ink leaves a null rectangle, whose height is 0.
    return inkBounds(screen, area, background).height();
}

} // namespace sorvan::test
