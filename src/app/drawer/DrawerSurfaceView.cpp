/*
 * Builds the stack of backings, materials and hosting containers once, then drives it in three
 * ways. applyLayout() sets geometry, visibility, opacity and border width from a transition
 * layout, applyAppearance() sets glass style, tints and border colour from the stored setting and
 * the palette, and setSlideOffset() covers everything with a shifted picture. The first two both
 * decide whether the preview backing shows, from usesBacking_ and previewIsVisible_, so they may
 * run in either order.
 */
#include "app/drawer/DrawerSurfaceView.h"

#include "app/drawer/DrawerBacking.h"
#include "app/drawer/DrawerGlassView.h"
#include "app/drawer/DrawerHostingContainer.h"
#include "platform/UserDefaults.h"
#include "views/Appearance.h"
#include "views/WidgetGeometry.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace sorvan {

namespace {

constexpr QSizeF previewContentSize{344, 300};

// A rectangle of the surface's bottom-left-origin coordinates as a widget geometry.
QRect widgetRect(const WorkspaceRect& rect, double surfaceHeight)
{
    // Flips the y axis: in a surface 500 high, a rectangle with maxY 480 gets its top at 500 - 480
    // = 20. Where no geometry comes back, the result is an empty rectangle.
    return views::widgetGeometry(QRectF(rect.minX(), surfaceHeight - rect.maxY(), rect.width(), rect.height()))
        .value_or(QRect());
}

} // namespace

// The drawer as it slides: a picture of the surface, taken as the slide starts, drawn shifted
// over the surface it hides. Where the picture has not come yet it clears a translucent window,
// so that what lies below shows; an opaque window (one the window system does not blend) gets
// the drawer's ground there, as cleared it would show black. It takes no mouse events: the
// controls below stay where they are, under a pointer that waits for them.
class DrawerSurfaceView::SlideCover final : public QWidget {
public:
    explicit SlideCover(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

    void start(QPixmap picture, qreal offset)
    {
        picture_ = std::move(picture);
        offset_ = offset;
        show();
        raise();
        update();
    }

    void setOffset(qreal offset)
    {
        offset_ = offset;
        update();
    }

    void stop()
    {
        hide();
        // Drops the picture, so that no pixmap of the surface's size is held between slides.
        picture_ = QPixmap();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Source mode replaces the pixels, alpha included. Under the default mode a transparent
        // fill would change nothing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (window()->testAttribute(Qt::WA_TranslucentBackground))
            painter.fillRect(rect(), Qt::transparent);
        else
            painter.fillRect(rect(), palette().window());
        // Back to blending, so that the picture's transparent parts show the ground just filled
        // instead of replacing it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPixmap(QPointF(offset_, 0), picture_);
    }

private:
    QPixmap picture_;
    qreal offset_ = 0;
};

DrawerSurfaceView::DrawerSurfaceView(bool usesGlass, std::shared_ptr<platform::UserDefaults> defaults, QWidget* parent)
    : QWidget(parent)
    , defaults_(std::move(defaults))
    , usesGlass_(usesGlass)
    , listBacking_(new DrawerBacking(this))
    , previewBacking_(new DrawerBacking(this))
    , listContent_(new DrawerHostingContainer(std::nullopt))
    , previewContent_(new DrawerHostingContainer(previewContentSize))
{
    materialContent_ = new QWidget;
    if (usesGlass_) {
        materialContainer_ = new QWidget(this);
        materialContent_->setParent(materialContainer_);
        // Later siblings lie on top, so the preview is made before the list; swapping the two
        // would put the preview in front.
        previewGlass_ = new DrawerGlassView(previewContent_, materialContent_);
        listGlass_ = new DrawerGlassView(listContent_, materialContent_);
        previewMaterial_ = previewGlass_;
        listMaterial_ = listGlass_;
    } else {
        // Container and content are one widget here, so applyLayout() can place both pointers
        // without asking about glass.
        materialContainer_ = materialContent_;
        materialContainer_->setParent(this);
        previewContent_->setParent(materialContent_);
        listContent_->setParent(materialContent_);
        previewMaterial_ = previewContent_;
        listMaterial_ = listContent_;
    }
    previewMaterial_->hide();
    slide_ = new SlideCover(this);
    applyAppearance();
}

DrawerSurfaceView::~DrawerSurfaceView() = default;

void DrawerSurfaceView::applyAppearance()
{
    // Without glass usesBacking_ stays false, which keeps the preview backing hidden in
    // applyLayout().
    if (!usesGlass_)
        return;
    const std::optional<QString> stored = defaults_ ? defaults_->string(glassAppearanceKey) : std::nullopt;
    // The text must be exactly "regular"; no store, no value or another text gives the clear glass
    // with its backings.
    const bool regular = stored.value_or(QString()) == QStringLiteral("regular");
    usesBacking_ = !regular;
    listBacking_->setVisible(!regular);
    previewBacking_->setVisible(usesBacking_ && previewIsVisible_);

    const bool dark = views::appearanceOf(palette()) == views::Appearance::dark;
    const QColor tint = dark ? QColor::fromRgbF(0, 0, 0, 0.66f) : QColor::fromRgbF(1, 1, 1, 0.62f);
    listBacking_->setTint(tint);
    previewBacking_->setTint(tint);

    const auto style = regular ? DrawerGlassView::Style::regular : DrawerGlassView::Style::clear;
    listGlass_->setStyle(style);
    previewGlass_->setStyle(style);

    QColor border = views::primaryColor(dark ? views::Appearance::dark : views::Appearance::light);
    border.setAlphaF(0.12f);
    listContent_->setBorderColor(border);
    previewContent_->setBorderColor(border);
}

void DrawerSurfaceView::applyLayout(const DrawerTransitionLayout& layout)
{
    const double height = layout.panelFrame.height();
    // Resized before the layers are placed, because the material container below takes its
    // geometry from rect().
    resize(views::widgetGeometry(QRectF(0, 0, layout.panelFrame.width(), height)).value_or(QRect()).size());
    const QRect list = widgetRect(layout.listFrame, height);
    const QRect preview = widgetRect(layout.previewFrame, height);

    clipsToBounds_ = !layout.previewIncluded;
    listBacking_->setGeometry(list);
    previewBacking_->setGeometry(preview);
    // Kept for a later applyAppearance() and for drawnShape(), which have no layout to ask.
    previewIsVisible_ = layout.previewShown;
    previewBacking_->setVisible(usesBacking_ && layout.previewShown);
    previewBacking_->setOpacity(layout.contentOpacity);
    materialContainer_->setGeometry(rect());
    materialContent_->setGeometry(materialContainer_->rect());
    listMaterial_->setGeometry(list);
    previewMaterial_->setGeometry(preview);
    previewMaterial_->setVisible(layout.previewShown);
    // With glass this fades what lies inside the glass view and leaves the glass fill as it is;
    // without glass the container is itself the material and fades whole.
    previewContent_->setContentOpacity(layout.contentOpacity);
    listContent_->setBorderWidth(layout.borderWidth);
    previewContent_->setBorderWidth(layout.borderWidth);
}

QPainterPath DrawerSurfaceView::drawnShape() const
{
    QPainterPath shape;
    const qreal radius = DrawerHostingContainer::cornerRadius;
    // The material's geometry serves as surface coordinates because the widgets between it and the
    // surface sit at the origin.
    shape.addRoundedRect(QRectF(listMaterial_->geometry()), radius, radius);
    if (previewIsVisible_)
        shape.addRoundedRect(QRectF(previewMaterial_->geometry()), radius, radius);
    // Under the default odd-even rule, a place where the list and the preview overlap would count
    // as outside the shape.
    shape.setFillRule(Qt::WindingFill);
    return shape;
}

void DrawerSurfaceView::setSlideOffset(double points)
{
    // NaN or an endless offset draws nothing of the drawer rather than anything undefined.
    const double offset = std::isfinite(points) ? points : static_cast<double>(width());
    if (offset == slideOffset_)
        return;
    // Read before the old offset is overwritten. Going from 0 to 300 takes a picture, 300 to 200
    // moves that same picture, and 200 to 0 ends the slide.
    const bool starts = slideOffset_ == 0;
    slideOffset_ = offset;
    if (offset == 0) {
        slide_->stop();
        return;
    }
    slide_->setGeometry(rect());
    // grab() runs while the cover is still hidden, as start() shows it afterwards, so the cover is
    // not in its own picture.
    if (starts)
        slide_->start(grab(rect()), offset);
    else
        slide_->setOffset(offset);
}

void DrawerSurfaceView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A change of the palette is a change of the effective appearance.
    if (event->type() == QEvent::PaletteChange)
        applyAppearance();
}

} // namespace sorvan
