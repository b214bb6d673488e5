/*
 * Draws one tab by hand: a rounded tint when it is selected, then the symbol and the title centred
 * together as one block. The title lives in the button's text, which painting reads back, so a
 * change of language shows only once retitle() has run. Painting follows selected_ and not the
 * checked state, so a selection has to go through setSelected(), which keeps the two in step and
 * asks for the repaint.
 */
#include "overview/views/CategoryTab.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/views/PanelChrome.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanAccent.h"

#include <QPainter>
#include <QPainterPath>

namespace sorvan {

namespace {

constexpr qreal symbolSide = 17;
constexpr qreal cornerRadius = 12;

} // namespace

CategoryTab::CategoryTab(OverviewCategory category, QWidget* parent) : QAbstractButton(parent), category_(category)
{
    // Fixed at the hint, so a layout can neither stretch nor squeeze the tab; painting still
    // measures from width() and height().
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::TabFocus);
    // Checkable, so that assistive tools announce the selected tab; the console sets the state.
    setCheckable(true);
    retitle();
}

QString CategoryTab::symbolOf(OverviewCategory category)
{
    switch (category) {
    case OverviewCategory::finder:
        return QStringLiteral("folder");
    case OverviewCategory::application:
        return QStringLiteral("macwindow.on.rectangle");
    case OverviewCategory::workspace:
        return QStringLiteral("square.grid.2x2");
    }
    // Reached only by a value without a case above; the caller then gets an empty name.
    return {};
}

QString CategoryTab::titleOf(OverviewCategory category)
{
    switch (category) {
    case OverviewCategory::finder:
        return QStringLiteral("Finder");
    case OverviewCategory::application:
        return QStringLiteral("App");
    case OverviewCategory::workspace:
        // The Chinese text is the lookup key. The language is read at each call, so a title
        // fetched earlier keeps its old language.
        return L10n::localizedString(QStringLiteral("场景"), {}, Localization::shared().resolved());
    }
    return {};
}

void CategoryTab::setSelected(bool selected)
{
    selected_ = selected;
    setChecked(selected);
    update();
}

void CategoryTab::retitle()
{
    const QString title = titleOf(category_);
    setText(title);
    setToolTip(title);
    setAccessibleName(title);
}

QFont CategoryTab::titleFont()
{
    return views::systemFont(12, QFont::Medium);
}

void CategoryTab::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    const QColor accent = sorvanAccent(appearance);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ground = accent;
    ground.setAlphaF(0.12f);
    if (selected_)
        PanelChrome::fillRounded(painter, rect(), cornerRadius, ground);
    // The accent on its own tint over the drawer's ground reads only just: a little deeper,
    // with room for the drawer's ground being darker than the window's.
    const QColor behind = palette().color(QPalette::Window);
    // The opaque colour that the 0.12 tint gives over the window's ground, needed because contrast
    // is judged against a solid colour. The weights must follow the alpha of `ground`: a channel
    // of 1.0 behind an accent of 0.5 gives 0.88 + 0.06 = 0.94.
    const QColor tinted = QColor::fromRgbF(
        static_cast<float>(behind.redF() * 0.88 + accent.redF() * 0.12),
        static_cast<float>(behind.greenF() * 0.88 + accent.greenF() * 0.12),
        static_cast<float>(behind.blueF() * 0.88 + accent.blueF() * 0.12));
    const QColor foreground = selected_ ? views::legibleOn(accent, tinted, 6.5) : views::secondaryColor(appearance);
    const QFont titleFont = CategoryTab::titleFont();
    const QFontMetricsF metrics(titleFont);
    // Symbol, a gap of 5 and one line of title, centred as a unit. With a title 16 high that makes
    // 38, so in a height of 54 the symbol starts at 8 and the title at 30.
    const qreal contentHeight = symbolSide + 5 + metrics.height();
    const qreal top = (height() - contentHeight) / 2;
    painter.drawPixmap(QPointF((width() - symbolSide) / 2, top),
                       views::SymbolImage::pixmap(symbolOf(category_), symbolSide, foreground, devicePixelRatioF()));
    painter.setFont(titleFont);
    painter.setPen(foreground);
    const QRectF titleRect(0, top + symbolSide + 5, width(), metrics.height());
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, width()));
}

// Presses in the cut-off corners do not count, matching the painted shape. The half pixel tests
// the pixel's centre: for (0, 0) that lies about 16.3 from the corner's centre at (12, 12), beyond
// the radius of 12, so it misses.
bool CategoryTab::hitButton(const QPoint& position) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return shape.contains(QPointF(position) + QPointF(0.5, 0.5));
}

} // namespace sorvan
