/*
 * Draws a row of small capsules and an optional warning symbol from one presentation value.
 * Setting a different presentation destroys the child widgets and makes new ones from it; an equal
 * one leaves them alone. Each child paints itself from the palette at paint time, so a change of
 * appearance needs no rebuild. The row can be squeezed by its parent, and the capsules then
 * shorten their text.
 */
#include "overview/views/WindowLocationBadges.h"

#include "localisation/L10n.h"
#include "overview/views/PanelChrome.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace sorvan {

namespace {

constexpr qreal capsuleSymbolSide = 11;
constexpr int capsuleHorizontalPadding = 8;
constexpr int capsuleMinimum = 30;
constexpr int symbolTextSpacing = 4;

// One badge: symbol and text on a capsule in the primary colour at 0.07.
class LocationCapsule final : public QWidget {
public:
    LocationCapsule(const WorkspaceLocationPresentation::Badge& badge, QWidget* parent)
        : QWidget(parent), symbol_(badge.symbol), text_(badge.text)
    {
        setFont(views::systemFont(12, QFont::DemiBold));
        setToolTip(badge.detail);
        setAccessibleName(badge.detail);
        // Fixed in both directions, so a layout with enough room gives the capsule exactly its
        // size hint.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Adds up symbol, gap, text and the padding on both sides, rounded up so that the text is not
    // cut by a fraction. A text 40.5 wide gives 11 + 4 + 40.5 + 16 = 71.5, hence 72.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        const qreal content = capsuleSymbolSide + symbolTextSpacing + metrics.horizontalAdvance(text_);
        return {std::max(capsuleMinimum, qCeil(content + 2 * capsuleHorizontalPadding)), capsuleMinimum};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const views::Appearance appearance = views::appearanceOf(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PanelChrome::primary(appearance, 0.07));
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        const QFontMetricsF metrics(font());
        // When the capsule gets less width than its hint, the text alone gives way. At a width of
        // 60, 60 - 16 - 11 - 4 leaves 29 for the text, which is then elided to fit.
        const qreal textWidth = std::min(metrics.horizontalAdvance(text_),
                                         width() - 2.0 * capsuleHorizontalPadding - capsuleSymbolSide - symbolTextSpacing);
        const qreal content = capsuleSymbolSide + symbolTextSpacing + textWidth;
        // Centres symbol and text as one group, which also spreads the fraction that sizeHint
        // rounded up over both sides.
        const qreal x = (width() - content) / 2;
        const QColor primary = views::primaryColor(appearance);
        painter.drawPixmap(QPointF(x, (height() - capsuleSymbolSide) / 2),
                           views::SymbolImage::pixmap(symbol_, capsuleSymbolSide, primary, devicePixelRatioF()));
        painter.setPen(primary);
        painter.setFont(font());
        const QRectF textRect(x + capsuleSymbolSide + symbolTextSpacing, 0, textWidth, height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text_, Qt::ElideRight, textRect.width()));
    }

private:
    QString symbol_;
    QString text_;
};

// The presentation's status: a secondary warning symbol whose tool tip says it.
class StatusSymbol final : public QWidget {
public:
    StatusSymbol(const QString& text, QWidget* parent) : QWidget(parent)
    {
        // As high as a capsule, with the symbol centred by the same formula, (30 - 11) / 2 = 9.5
        // from the top, so it lines up with the symbols in the capsules.
        setFixedSize(qCeil(capsuleSymbolSide), capsuleMinimum);
        setToolTip(text);
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor secondary = views::secondaryColor(views::appearanceOf(palette()));
        painter.drawPixmap(QPointF(0, (height() - capsuleSymbolSide) / 2),
                           views::SymbolImage::pixmap(QStringLiteral("exclamationmark.circle"), capsuleSymbolSide,
                                                      secondary, devicePixelRatioF()));
    }
};

} // namespace

WindowLocationBadges::WindowLocationBadges(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(6);
    // Maximum lets the row become narrower than its hint but not wider, so spare width does not
    // spread the capsules.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString WindowLocationBadges::statusText(const WorkspaceLocationPresentation& presentation)
{
    // A diagnostic without a status gives an empty text: it only ever completes a status.
    if (!presentation.status)
        return {};
    if (!presentation.diagnostic)
        return *presentation.status;
    return L10n::text(L10n::Message(QStringLiteral("%1$@：%2$@"), {*presentation.status, *presentation.diagnostic}));
}

void WindowLocationBadges::setPresentation(WorkspaceLocationPresentation presentation)
{
    // Returning here keeps the existing children, and with them the pointers handed out by
    // capsules() and statusSymbol().
    if (presentation == presentation_)
        return;
    presentation_ = std::move(presentation);
    rebuild();
}

// Deleting a child widget also takes it out of row_, so no layout items need removing by hand.
// Pointers obtained earlier from capsules() or statusSymbol() are invalid after this.
void WindowLocationBadges::rebuild()
{
    for (QWidget* capsule : capsules_)
        delete capsule;
    capsules_.clear();
    delete status_;
    // Cleared because the new presentation may have no status; otherwise the next rebuild would
    // delete the same widget twice.
    status_ = nullptr;
    // Shown at once: a child made while the row is on screen stays hidden until shown, and the
    // row's size, which the card reads now, leaves hidden children out (the badges a change of
    // language remade were lost so).
    for (const auto& badge : presentation_.badges) {
        auto* capsule = new LocationCapsule(badge, this);
        row_->addWidget(capsule);
        capsule->show();
        capsules_.push_back(capsule);
    }
    if (presentation_.status) {
        status_ = new StatusSymbol(statusText(presentation_), this);
        row_->addWidget(status_);
        status_->show();
    }
    // Tells a layout that holds this row to ask for its size hint again.
    updateGeometry();
}

} // namespace sorvan
