#pragma once

#include "views/Appearance.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

class QLabel;

namespace sorvan::views {

// The environment every widget test runs in, made once per test program: the offscreen
// platform, 96 DPI with no scaling, the Fusion style, the CJK font "WenQuanYi Micro Hei" as
// the application font (the harness fails loudly when it is missing) and Simplified Chinese
// as the language of every text.
class ViewEnvironment {
public:
    static void ensure();

    static QPalette palette(Appearance appearance);
    // Where screenshots go: <build>/screenshots.
    static QString screenshotDirectory();
};

// The characters on the last line of a wrapped label as it is laid out at its width, the
// joiners that draw nothing left out; the largest int for a text that takes one line.
int lastLineLength(const QLabel& label);

// Base of widget tests. Views read their appearance from their palette, so a test shows a
// view in the light or the dark palette with show(); screenshot() writes a PNG for review
// under <build>/screenshots/<test suite>/<name>.png and returns the image (a null image,
// and no file, for a widget without area).
class ViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ViewEnvironment::ensure(); }

    // Applies the palette, shows the widget offscreen and lays it out at its size hint; call
    // it again after changing what a shown view displays.
    static void show(QWidget& widget, Appearance appearance);
    QImage screenshot(QWidget& widget, const QString& name) const;

    // A left click, press and release, at a point of the widget, or at its centre.
    static void click(QWidget& widget, QPointF at);
    static void click(QWidget& widget);

    // The top-level window of this type on screen; null when none is.
    template <typename Window>
    static Window* shownWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(widget);
            if (window && window->isVisible())
                return window;
        }
        return nullptr;
    }

    // How many pixels of the image are within `tolerance` of the colour in each of red, green
    // and blue: a probe that what must be drawn is.
    static int pixelsLike(const QImage& image, const QColor& color, int tolerance);
    // The share of the band from `inner` to `outer` pixels around `control` (where a focus ring
    // lies) drawn within 40 of `colour` in each channel, in `window`, the control's window
    // grabbed; counted where the control's parent shows it.
    static double shareAround(const QImage& window, const QWidget& control, int inner, int outer, const QColor& colour);

    // Writes an image made otherwise (several windows composed) where screenshot() would.
    void saveScreenshot(const QImage& image, const QString& name) const;
};

} // namespace sorvan::views
