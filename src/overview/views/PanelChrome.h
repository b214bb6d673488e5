#pragma once

#include "views/Appearance.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <optional>

namespace sorvan {

// The drawer content's own chrome, drawn in place of a window's: the backdrop, the outline of
// the rounded panel and the opaque ground of a floating card. Each piece takes the display
// options as plain flags from its user.
struct PanelChrome {
    static constexpr qreal panelCornerRadius = 22;
    static constexpr qreal floatingCornerRadius = 16;

    enum class Backdrop {
        windowBackground, // opaque: reduce transparency
        clear,            // systems from version 26 draw their own glass behind the panel
        material,         // the translucent ground of earlier systems, a plain fill here
    };

    // Reduce transparency decides before the system version.
    static Backdrop backdrop(bool reduceTransparency, int systemMajorVersion);
    // The major number of a version text such as "Version 14.5 (Build 23F79)"; 0 when it has none.
    static int systemMajorVersion(const QString& versionText);

    struct Stroke {
        qreal opacity = 0;
        qreal width = 0;
        friend bool operator==(const Stroke&, const Stroke&) = default;
    };
    // The panel's outline: none unless reduce transparency or increased contrast is on.
    static std::optional<Stroke> panelOutline(bool reduceTransparency, bool increasedContrast);
    // The outline of a floating card, always drawn.
    static Stroke floatingOutline(bool increasedContrast);

    // The system's window ground (the control ground is views::controlBackgroundColor).
    static QColor windowBackground(views::Appearance appearance);
    static QColor material(views::Appearance appearance);

    // Fills, and strokes inside the edge of, a rounded rectangle.
    static void fillRounded(QPainter& painter, const QRectF& bounds, qreal radius, const QColor& color);
    static void strokeRoundedInside(QPainter& painter, const QRectF& bounds, qreal radius, const QColor& color,
                                    qreal width);
    // The primary colour at an opacity.
    static QColor primary(views::Appearance appearance, qreal opacity);
};

} // namespace sorvan
