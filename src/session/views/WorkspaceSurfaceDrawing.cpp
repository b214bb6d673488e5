/*
 * Paints the workspace surface: a rounded panel, then a drop preview, an empty state or the
 * arranged panes with their dividers, and last a backdrop behind the status line. paintEvent hands
 * its painter to draw, which picks the content and passes the same painter on to the helpers.
 * Positions are mostly worked out with y up and turned into Qt's y-down coordinates by qtRect or
 * drawText at the moment of painting. The order of the steps matters, since a pane's hole erases
 * what was painted there before it.
 */
#include "session/views/WorkspaceSurface.h"

#include "foundation/Clock.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLayoutMetrics.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/views/WorkspaceLabel.h"
#include "session/views/WorkspaceSurfacePaintGeometry.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanAccent.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace sorvan {

namespace {

namespace Geometry = WorkspaceSurfaceGeometry;
namespace Paint = WorkspaceSurfacePaintGeometry;

// Shared by a pane's ground, snapshot clip, hole and outline, which need one radius for their
// corners to follow the same curve.
constexpr double paneRadius = 22;

QString localized(const L10n::Message& message)
{
    return L10n::text(message);
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

QColor grey(double white)
{
    return QColor::fromRgbF(static_cast<float>(white), static_cast<float>(white), static_cast<float>(white));
}

} // namespace

// Worked out from the current palette on each call, so a change of appearance shows at the next
// paint.
QColor WorkspaceSurface::outlineColor() const
{
    return views::appearanceOf(palette()) == views::Appearance::dark ? grey(0.35) : grey(0.83);
}

// Contrasts more than the outline does: lighter than it in the dark appearance (0.49 against
// 0.35), darker in the light one (0.71 to 0.79 against 0.83).
QColor WorkspaceSurface::dividerColor() const
{
    if (views::appearanceOf(palette()) == views::Appearance::dark)
        return grey(0.49);
    return QColor::fromRgbF(0.71f, 0.75f, 0.79f);
}

void WorkspaceSurface::paintEvent(QPaintEvent*)
{
    // Cleared before drawing, so that a value set while draw runs is not overwritten.
    needsDisplay_ = false;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    draw(painter);
}

void WorkspaceSurface::draw(QPainter& painter)
{
    const double start = clock_->uptime();
    const views::Appearance appearance = views::appearanceOf(palette());
    const double w = width();
    const double h = height();

    // Every pixel transparent first: the rounded corners and the holes stay clear.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Needs the Source mode, which replaces pixels together with their alpha; under SourceOver a
    // transparent fill would change nothing.
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    QPainterPath body;
    body.addRoundedRect(qtRect(WorkspaceRect(0, 0, w, h).insetBy(1, 1)), 12, 12);
    painter.fillPath(body, views::controlBackgroundColor(appearance));
    painter.strokePath(body, QPen(outlineColor(), 1));
    painter.setPen(QPen(outlineColor(), 1));
    // Given straight in Qt's coordinates, so 48 counts down from the top, to the lower edge of the
    // title strip.
    painter.drawLine(QPointF(1, 48), QPointF(w - 1, 48));
    // In y-up points: with h at 600 the grip spans 569 to 583, centred on 576, the middle of the
    // 48-point title strip.
    drawGrip(painter, {w / 2 - 6, h - 31, 12, 14});

    // The preview is tested first, so a surface without panes shows it in place of the empty
    // state.
    if (preview) {
        drawDropPreview(painter, *preview);
    } else if (!geometry.root || geometry.root->paneIDs().empty()) {
        drawEmptyState(painter);
    } else {
        const Geometry::Arrangement arrangement = Geometry::arrange(geometry);
        for (const WorkspaceTile& tile : arrangement.tiles)
            drawPane(painter, tile);
        // Dividers follow the panes, so that no pane's fill or outline covers them.
        for (const WorkspaceDivider& divider : arrangement.dividers)
            drawDividers(painter, divider);
    }

    if (!status_->isHidden()) {
        QPainterPath backdrop;
        // geometry() is already in Qt's coordinates and must not go through qtRect. The backdrop
        // reaches 6 points past the label at the sides and 3 above and below, covering what the
        // panes painted there.
        backdrop.addRoundedRect(QRectF(status_->geometry()).adjusted(-6, -3, 6, 3), 5, 5);
        painter.fillPath(backdrop, views::controlBackgroundColor(appearance));
    }

    // The clock's difference is scaled to milliseconds: 0.004 is recorded as 4.
    if (dragDiagnostics)
        dragDiagnostics->record(u"surface_draw_ms", (clock_->uptime() - start) * 1000);
}

void WorkspaceSurface::drawEmptyState(QPainter& painter)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const WorkspaceRect content = geometry.contentRect();
    const double cx = content.midX();
    const double cy = content.midY();
    // The symbol keeps its proportions, centred in its place.
    const QRectF symbolArea = qtRect({cx - 30, cy + 34, 60, 52});
    // The place is 60 by 52, so the symbol becomes a 52-point square with 4 points free on either
    // side.
    const double side = std::min(symbolArea.width(), symbolArea.height());
    // Requested at the device's pixel ratio, then drawn whole into the square, which is measured
    // in points whatever the pixmap's pixel size.
    const QPixmap symbol = views::SymbolImage::pixmap(QStringLiteral("macwindow.badge.plus"), side,
                                                      views::secondaryColor(appearance), painter.device()->devicePixelRatioF());
    if (!symbol.isNull())
        painter.drawPixmap(QRectF(symbolArea.center().x() - side / 2, symbolArea.top(), side, side), symbol,
                           QRectF(symbol.rect()));
    drawText(painter, localized(L10n::Message(QStringLiteral("从一个窗口开始"))), views::systemFont(20, QFont::Medium),
             views::primaryColor(appearance), {cx, cy - 5}, true);
    drawText(painter, localized(L10n::Message(QStringLiteral("添加应用，或将已有窗口拖到这里"))), views::systemFont(13),
             views::secondaryColor(appearance), {cx, cy - 34}, true);
    // The gap above this line is for the empty button, which controlFrames puts from 82 to 46
    // points below the content's middle.
    drawText(painter, localized(L10n::Message(QStringLiteral("加入后，可拖动分区自由排列"))), views::systemFont(11),
             views::secondaryColor(appearance), {cx, cy - 115}, true);
}

void WorkspaceSurface::drawPane(QPainter& painter, const WorkspaceTile& tile)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const WorkspaceRect area = Geometry::body(tile.frame);
    const WorkspaceRect top = Geometry::header(tile.frame);
    const auto presentation = panes.find(tile.id);

    if (!occupiedPaneIDs.contains(tile.id)) {
        QPainterPath ground;
        ground.addRoundedRect(qtRect(area.insetBy(1, 1)), paneRadius, paneRadius);
        painter.fillPath(ground, withAlpha(sorvanAccent(appearance), 0.035));
        const QString waiting = presentation != panes.end()
                                    ? localized(L10n::message("等待 ", presentation->second.title, " 窗口"))
                                    : localized(L10n::Message(QStringLiteral("空分区")));
        // The text's lower edge is 24 points above the middle, which leaves 9 points over the
        // pane's add button, 30 high and centred there by paneControlFrames.
        drawText(painter, waiting, views::systemFont(12, QFont::Medium), views::secondaryColor(appearance),
                 {area.midX(), area.midY() + 24}, true);
    }

    // A snapshot wins over a native frame: while a pane has one, no hole is cut for it.
    if (const auto picture = snapshotImages.find(tile.id); picture != snapshotImages.end()) {
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(qtRect(area.insetBy(1, 1)), paneRadius, paneRadius);
        painter.setClipPath(clip);
        // Source copies the picture's alpha too, so its transparent pixels replace the panel's
        // colour instead of letting it show through. The restore below keeps this mode and the
        // clip from reaching later drawing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setOpacity(1);
        painter.drawImage(qtRect(area), picture->second);
        painter.restore();
    } else if (const auto native = nativeFrames.find(tile.id); native != nativeFrames.end()) {
        if (const std::optional<WorkspaceRect> hole = Paint::hole(area, native->second)) {
            // The real window behind the panel shows through.
            painter.save();
            QPainterPath clip;
            clip.addRoundedRect(qtRect(*hole), paneRadius, paneRadius);
            painter.setClipPath(clip);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(qtRect(*hole), Qt::transparent);
            painter.restore();
        }
    }

    // Stroked after the hole is cut, so the cut cannot erase it. Centred half a point in, the
    // 1-point pen covers the outermost point of the area, and a hole starts at least 1 point in.
    QPainterPath outline;
    outline.addRoundedRect(qtRect(area.insetBy(0.5, 0.5)), paneRadius, paneRadius);
    painter.strokePath(outline, QPen(outlineColor(), 1));

    // Measured from the header's left edge, the grip takes 7 to 14 and the icon 22 to 38; the
    // label placed by paneControlFrames starts at 44.
    drawGrip(painter, {top.minX() + 7, top.midY() - 5, 7, 10});
    if (presentation != panes.end() && presentation->second.icon)
        painter.drawImage(qtRect({top.minX() + 22, top.midY() - 8, 16, 16}), *presentation->second.icon);
}

void WorkspaceSurface::drawDropPreview(QPainter& painter, const WorkspaceLayout& layout)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const QColor accent = sorvanAccent(appearance);
    // A preview or a surface too small for a content rectangle places no tile.
    if (const std::optional<Paint::PreviewPlacement> placement = Paint::PreviewPlacement::make(geometry, layout)) {
        // Tiles are laid out in the preview's own frame and then mapped one by one. Only their
        // rectangles scale; icons, text and corner radii keep their sizes.
        for (const WorkspaceTile& tile : Geometry::arrange(layout).tiles) {
            const WorkspaceRect r = placement->place(tile.frame);
            if (!r.isFinite())
                continue;
            const bool target = previewPane == tile.id;
            QPainterPath path;
            path.addRoundedRect(qtRect(r.insetBy(1, 1)), 8, 8);
            painter.fillPath(path, target ? withAlpha(accent, 0.1) : views::controlBackgroundColor(appearance));
            painter.strokePath(path, QPen(target ? accent : outlineColor(), 1.5));

            // Around the tile's middle, the icon spans 10 to 54 points above, the title rests 20
            // below and the subtitle 44 below.
            const auto presentation = panes.find(tile.id);
            if (presentation != panes.end() && presentation->second.icon)
                painter.drawImage(qtRect({r.midX() - 22, r.midY() + 10, 44, 44}), *presentation->second.icon);
            // A tile whose id has no entry in panes is still drawn, with a general title and no
            // icon.
            const QString title = presentation != panes.end() ? presentation->second.title
                                                              : localized(L10n::Message(QStringLiteral("新窗口")));
            drawText(painter, title, views::systemFont(14, QFont::Medium), views::primaryColor(appearance),
                     {r.midX(), r.midY() - 20}, true);
            const QString subtitle = localized(L10n::Message(target ? QStringLiteral("松开后，放在这里")
                                                               : QStringLiteral("布局预览")));
            drawText(painter, subtitle, views::systemFont(12), views::secondaryColor(appearance),
                     {r.midX(), r.midY() - 44}, true);
        }
    }
    // Outside the placement check, so the hint appears even when no tile can be placed.
    drawText(painter, localized(L10n::Message(QStringLiteral("Esc 取消"))), views::systemFont(11),
             views::secondaryColor(appearance), {width() - 90.0, 18}, false);
}

void WorkspaceSurface::drawDividers(QPainter& painter, const WorkspaceDivider& divider)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const QColor accent = sorvanAccent(appearance);
    const bool active = activeDivider == divider.id;
    const bool hovered = hoveredDivider == divider.id;
    // Active outranks hovered. Hovering changes the line alone; the handle keeps its secondary
    // colour until the divider is active.
    const QColor line = active ? accent : hovered ? views::secondaryColor(appearance) : dividerColor();
    const Paint::DividerMarks marks = Paint::dividerMarks(divider);
    painter.fillRect(qtRect(marks.line), line);
    QPainterPath handle;
    handle.addRoundedRect(qtRect(marks.handle), 2, 2);
    painter.fillPath(handle, active ? accent : views::secondaryColor(appearance));
}

void WorkspaceSurface::drawGrip(QPainter& painter, const WorkspaceRect& area)
{
    const QColor dot = views::tertiaryColor(views::appearanceOf(palette()));
    // Without NoPen the caller's pen would stroke around the 2-point dots and enlarge them; the
    // restore gives the caller its pen and brush back.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    for (const WorkspaceRect& oval : Paint::gripDots(area))
        painter.drawEllipse(qtRect(oval));
    painter.restore();
}

// Paints the text in one piece, neither wrapped nor shortened, so a long title can run past its
// tile. Qt places text by its baseline: with a height of 600, an origin.y of 18 and a descent of 3
// the baseline is 579, and the descent ends at 582, 18 points above the bottom.
void WorkspaceSurface::drawText(QPainter& painter, const QString& line, const QFont& font, const QColor& color,
                                const WorkspacePoint& origin, bool centred)
{
    const QFontMetricsF metrics(font);
    const double x = centred ? origin.x - metrics.horizontalAdvance(line) / 2 : origin.x;
    // The origin is the lower-left corner of the line, below its descent.
    const double baseline = height() - origin.y - metrics.descent();
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(x, baseline), line);
    painter.restore();
}

} // namespace sorvan
