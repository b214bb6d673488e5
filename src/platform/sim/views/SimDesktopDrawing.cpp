/*
 * Paints a finished SimDesktopPicture and decides no layout of its own beyond text insets and the
 * status item's scale. Drawing order is stacking order: the displays, the windows clipped to them,
 * then the menu bar, Space strips, Dock and display switcher on top. Each helper sets the pen,
 * brush and font size it needs, because the previous one leaves its own behind.
 */
#include "platform/sim/views/SimDesktopDrawing.h"

#include "foundation/CheckedConversion.h"
#include "platform/sim/views/SimWindowDrawing.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace sorvan::sim {

namespace {

const QColor background(0x24, 0x26, 0x2b);
// The alpha of 0xEB lets a little of what lies beneath the bar show through.
const QColor menuBarFill(0xF2, 0xF2, 0xF4, 0xEB);
const QColor menuBarText(0x1C, 0x1C, 0x1E);

// Changes the painter's current font, which stays in force for later text. Sizes are rounded and
// never go below 6, also when the value does not convert to an int: 2.6 rounds to 3 and is raised
// to 6.
void setPixelSize(QPainter& painter, double size, bool bold = false)
{
    QFont font = painter.font();
    font.setPixelSize(std::max(6, checkedRoundedIntegral<int>(size).value_or(6)));
    font.setBold(bold);
    painter.setFont(font);
}

void drawDisplay(QPainter& painter, const SimDisplayPicture& display)
{
    QLinearGradient wallpaper(display.frame.topLeft(), display.frame.bottomRight());
    wallpaper.setColorAt(0, QColor(0x3B, 0x5B, 0x86));
    wallpaper.setColorAt(1, QColor(0x7A, 0x95, 0xB8));
    painter.fillRect(display.frame, wallpaper);
    // A hairline of the background keeps side-by-side displays apart.
    painter.setPen(QPen(background, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(display.frame);
}

void drawWindow(QPainter& painter, const SimWindowPicture& window)
{
    const QColor body = QColor::fromRgb(window.colour);
    drawSimWindow(painter, window.frame, window.titleBar.height(), window.title, body);
    painter.setPen(body.darker(220));
    // Without this the outline's rectangle would be filled with whatever brush was left set,
    // hiding the window just drawn.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(window.frame);
    const QRectF content = window.frame.adjusted(4, window.titleBar.height(), -4, -4);
    // The name is left out when less than 10 pixels of height remain below the title bar.
    if (content.height() >= 10 && !window.applicationName.isEmpty()) {
        // The text follows the title bar within limits: a bar of 28 gives 15.4, one of 14 gives
        // 7.7 and is raised to 8, one of 56 is held at 16.
        setPixelSize(painter, std::clamp(window.titleBar.height() * 0.55, 8.0, 16.0));
        painter.setPen(QColor(255, 255, 255, 200));
        painter.drawText(content, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(window.applicationName, Qt::ElideRight,
                                                          checkedIntegral<int>(content.width()).value_or(0)));
    }
}

void drawStatusItem(QPainter& painter, const QRectF& slot, const platform::StatusItemImage& image)
{
    // Written as a negated comparison so that NaN is turned away too, before the divisions by the
    // size.
    if (!(image.size.width > 0) || !(image.size.height > 0))
        return;
    // The image keeps its proportion and takes at most two thirds of the bar's height.
    const double scale = std::min(slot.height() * 2 / 3 / image.size.height, slot.width() / image.size.width);
    const QPointF origin = slot.center() - QPointF(image.size.width, image.size.height) * scale / 2;
    // The shapes are gathered in one path and filled in one go with the menu bar's text colour.
    // Under Qt's default odd-even rule an area shared by two shapes stays unfilled.
    QPainterPath shapes;
    for (const platform::RoundedRectangle& shape : image.shapes) {
        const QRectF rect(origin + QPointF(shape.rect.minX(), shape.rect.minY()) * scale,
                          QSizeF(shape.rect.width(), shape.rect.height()) * scale);
        shapes.addRoundedRect(rect, shape.cornerRadius * scale, shape.cornerRadius * scale);
    }
    painter.fillPath(shapes, menuBarText);
}

void drawMenuBar(QPainter& painter, const SimDesktopPicture& picture,
                 const std::optional<platform::StatusItemImage>& statusItemImage)
{
    const QRectF bar = picture.menuBar;
    painter.fillRect(bar, menuBarFill);
    if (!picture.frontmostApplicationName.isEmpty()) {
        setPixelSize(painter, bar.height() * 0.55, true);
        painter.setPen(menuBarText);
        // The name keeps to the left half of the bar: on one 1440 wide and 25 high it runs from 15
        // to 720 and is elided beyond that.
        const QRectF text = bar.adjusted(bar.height() * 0.6, 0, -bar.width() / 2, 0);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(picture.frontmostApplicationName, Qt::ElideRight,
                                                          checkedIntegral<int>(text.width()).value_or(0)));
    }
    if (statusItemImage)
        drawStatusItem(painter, picture.statusItemSlotInView(), *statusItemImage);
}

void drawSpaceStrip(QPainter& painter, const SimDisplayPicture& display)
{
    // A display without Spaces has no tabs and no strip rectangle to draw.
    if (display.tabs.empty())
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawRoundedRect(display.spaceStrip, 6, 6);
    setPixelSize(painter, spaceDigitPixelSize, true);
    for (const SimSpaceTab& tab : display.tabs) {
        painter.setPen(Qt::NoPen);
        // The current tab is nearly opaque white and so takes dark text; the others let the dark
        // strip through and take white.
        painter.setBrush(tab.current ? QColor(255, 255, 255, 235) : QColor(255, 255, 255, 60));
        painter.drawRoundedRect(tab.frame, 4, 4);
        painter.setPen(tab.current ? menuBarText : QColor(Qt::white));
        painter.drawText(tab.frame, Qt::AlignCenter, tab.label);
    }
}

void drawDisplaySwitcher(QPainter& painter, const SimDesktopPicture& picture)
{
    if (picture.displayTabs.empty())
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawRoundedRect(picture.displaySwitcher, 6, 6);
    setPixelSize(painter, 12, true);
    for (const SimDisplayTab& tab : picture.displayTabs) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tab.current ? QColor(255, 255, 255, 235) : QColor(255, 255, 255, 60));
        painter.drawRoundedRect(tab.frame, 4, 4);
        painter.setPen(tab.current ? menuBarText : QColor(Qt::white));
        // Six pixels are kept free on either side, so a tab 190 wide elides its label at 178.
        const QRectF text = tab.frame.adjusted(6, 0, -6, 0);
        painter.drawText(text, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(tab.label, Qt::ElideRight,
                                                          checkedIntegral<int>(text.width()).value_or(0)));
    }
}

void drawDock(QPainter& painter, const SimDesktopPicture& picture)
{
    if (picture.dockEntries.empty())
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawRoundedRect(picture.dock, 8, 8);
    setPixelSize(painter, 12);
    for (const SimDockEntry& entry : picture.dockEntries) {
        const QColor body = QColor::fromRgb(entry.colour);
        painter.setPen(body.darker(160));
        painter.setBrush(body);
        painter.drawRoundedRect(entry.frame, 5, 5);
        // An entry's ground is an application's colour, which may be light or dark, so the text
        // colour is chosen for each entry.
        painter.setPen(titleColourOn(body));
        const QRectF text = entry.frame.adjusted(6, 0, -6, 0);
        painter.drawText(text, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(entry.title, Qt::ElideRight,
                                                          checkedIntegral<int>(text.width()).value_or(0)));
    }
}

} // namespace

QColor titleColourOn(const QColor& ground)
{
    // Relative luminance of sRGB; the two contrasts are equal where it is about 0.179.
    const auto linear = [](double channel) {
        // Undoes the sRGB transfer curve, because luminance is a weighted sum of linear light and
        // not of the stored channel values.
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = ground.toRgb();
    const double luminance =
        0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
    // Pure blue has a luminance of 0.072 and gets white text; pure red, at 0.213, gets black.
    return luminance > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
}

void drawSimDesktop(QPainter& painter, const SimDesktopPicture& picture,
                    const std::optional<platform::StatusItemImage>& statusItemImage, QSizeF viewSize,
                    const std::function<bool(QPainter&, const SimWindowPicture&)>& drawOwn)
{
    painter.fillRect(QRectF(QPointF(0, 0), viewSize), background);
    QPainterPath screens;
    for (const SimDisplayPicture& display : picture.displays) {
        drawDisplay(painter, display);
        screens.addRect(display.frame);
    }
    // Saved so that the clip and any painter state changed while drawing windows end at the
    // restore below; the controls are then drawn unclipped.
    painter.save();
    // Nothing shows beyond the displays, as on a real desktop.
    painter.setClipPath(screens.simplified());
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The windows run from back to front. A drawOwn that returns false gets the plain picture
    // painted over whatever it drew; state it changes carries on to the next window, as nothing is
    // restored between them.
    for (const SimWindowPicture& window : picture.windows) {
        if (!drawOwn || !drawOwn(painter, window))
            drawWindow(painter, window);
    }
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!picture.displays.empty())
        drawMenuBar(painter, picture, statusItemImage);
    for (const SimDisplayPicture& display : picture.displays)
        drawSpaceStrip(painter, display);
    drawDock(painter, picture);
    drawDisplaySwitcher(painter, picture);
}

} // namespace sorvan::sim
