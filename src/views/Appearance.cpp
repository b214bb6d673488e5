#include "views/Appearance.h"

#include <algorithm>
#include <cmath>

namespace sorvan::views {

Appearance appearanceOf(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    return window.lightness() < text.lightness() ? Appearance::dark : Appearance::light;
}

namespace {

// A control that cannot be used reads so at a glance: its text steps back from the enabled
// controls' text (setting a colour for every group left it as bright as theirs).
void setDisabledText(QPalette& palette, const QColor& color)
{
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, color);
}

} // namespace

QPalette systemPalette(Appearance appearance)
{
    if (appearance == Appearance::light) {
        QPalette light(QColor(0xEC, 0xEC, 0xEC));
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::Text, QColor(0x1D, 0x1D, 0x1F));
        light.setColor(QPalette::WindowText, QColor(0x1D, 0x1D, 0x1F));
        setDisabledText(light, QColor(0xA0, 0xA0, 0xA4));
        // Hints and the second lines of rows: dimmed, yet 4.5:1 on the window and the fields.
        light.setColor(QPalette::PlaceholderText, QColor(0x66, 0x66, 0x69));
        return light;
    }
    QPalette dark(QColor(0x32, 0x32, 0x32));
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Base, QColor(0x28, 0x28, 0x28));
    dark.setColor(QPalette::Text, QColor(0xF5, 0xF5, 0xF7));
    dark.setColor(QPalette::WindowText, QColor(0xF5, 0xF5, 0xF7));
    dark.setColor(QPalette::ButtonText, QColor(0xF5, 0xF5, 0xF7));
    setDisabledText(dark, QColor(0x6E, 0x6E, 0x73));
    dark.setColor(QPalette::PlaceholderText, QColor(0xA1, 0xA1, 0xA6));
    dark.setColor(QPalette::Disabled, QPalette::Button, QColor(0x2A, 0x2A, 0x2A));
    return dark;
}

QColor systemColor(SystemColor color, Appearance appearance)
{
    const bool dark = appearance == Appearance::dark;
    switch (color) {
    case SystemColor::blue:
        return dark ? QColor(0x0A, 0x84, 0xFF) : QColor(0x00, 0x7A, 0xFF);
    case SystemColor::brown:
        return dark ? QColor(0xAC, 0x8E, 0x68) : QColor(0xA2, 0x84, 0x5E);
    case SystemColor::cyan:
        return dark ? QColor(0x64, 0xD2, 0xFF) : QColor(0x32, 0xAD, 0xE6);
    case SystemColor::green:
        return dark ? QColor(0x30, 0xD1, 0x58) : QColor(0x34, 0xC7, 0x59);
    case SystemColor::indigo:
        return dark ? QColor(0x5E, 0x5C, 0xE6) : QColor(0x58, 0x56, 0xD6);
    case SystemColor::mint:
        return dark ? QColor(0x63, 0xE6, 0xE2) : QColor(0x00, 0xC7, 0xBE);
    case SystemColor::orange:
        return dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
    case SystemColor::pink:
        return dark ? QColor(0xFF, 0x37, 0x5F) : QColor(0xFF, 0x2D, 0x55);
    case SystemColor::purple:
        return dark ? QColor(0xBF, 0x5A, 0xF2) : QColor(0xAF, 0x52, 0xDE);
    case SystemColor::red:
        return dark ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30);
    case SystemColor::teal:
        return dark ? QColor(0x40, 0xC8, 0xE0) : QColor(0x30, 0xB0, 0xC7);
    }
    return {};
}

QColor primaryColor(Appearance appearance)
{
    return appearance == Appearance::dark ? QColor(Qt::white) : QColor(Qt::black);
}

QColor secondaryColor(Appearance appearance)
{
    // Dimmed, yet 4.5:1 on the window's, the controls' and the tinted cards' grounds.
    return appearance == Appearance::dark ? QColor(255, 255, 255, 165) : QColor(0, 0, 0, 160);
}

QColor tertiaryColor(Appearance appearance)
{
    return appearance == Appearance::dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 66);
}

QColor controlBackgroundColor(Appearance appearance)
{
    return appearance == Appearance::dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xff, 0xff, 0xff);
}

namespace {

double relativeLuminance(const QColor& color)
{
    const auto linear = [](float channel) {
        const double c = channel;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const auto channel = [&](float a, float b) { return static_cast<float>(a + (b - a) * share); };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor legibleOn(const QColor& text, const QColor& ground, double minimum)
{
    const QColor opaqueGround = mixed(ground, ground, 0);
    const QColor laid = mixed(opaqueGround, text, text.alphaF());
    if (contrastRatio(laid, opaqueGround) >= minimum)
        return laid;
    // Toward whichever end lies farther from the ground: only that one can reach the ratio.
    const QColor end = contrastRatio(Qt::black, opaqueGround) >= contrastRatio(Qt::white, opaqueGround)
                           ? QColor(Qt::black)
                           : QColor(Qt::white);
    // The least step that reads, found by halving: the colour keeps as much of its hue as it can.
    double low = 0;
    double high = 1;
    for (int step = 0; step < 20; ++step) {
        const double share = (low + high) / 2;
        (contrastRatio(mixed(laid, end, share), opaqueGround) >= minimum ? high : low) = share;
    }
    // Written out in 8 bits the colour may fall a hair short: then a little further on.
    QColor result = QColor(mixed(laid, end, high).rgb());
    for (int nudge = 0; nudge < 8 && contrastRatio(result, opaqueGround) < minimum; ++nudge)
        result = QColor(mixed(result, end, 1.0 / 64).rgb());
    return result;
}

} // namespace sorvan::views
