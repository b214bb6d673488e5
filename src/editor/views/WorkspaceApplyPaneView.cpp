/*
 * Draws one apply pane from its model: the widget paints the tint and the border itself, while a
 * child card lays out the indicator, the application's name and the state's text. A change of the
 * model's state or of the language leads to refresh(), which sets the texts, picks either the
 * spinner or the symbol and asks for a repaint. A palette change needs only updateSymbol(),
 * because the colours are the part that depends on it.
 */
#include "editor/views/WorkspaceApplyPaneView.h"

#include "editor/views/WorkspaceApplyPaneState.h"
#include "localisation/Localization.h"
#include "views/Appearance.h"
#include "views/BusyIndicator.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace sorvan {

namespace {

constexpr int cardTop = 28;
constexpr qreal borderInset = 4;
constexpr qreal borderRadius = 10;
constexpr qreal cardRadius = 14;
constexpr int indicatorSide = views::BusyIndicator::small;

// The card's ground: the window colour, slightly translucent, in place of the system's material.
class StatusCard final : public QWidget {
public:
    explicit StatusCard(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The palette is read at each paint, so the card follows a change of appearance without
        // storing a colour.
        QColor ground = palette().color(QPalette::Window);
        ground.setAlphaF(0.92f);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cardRadius, cardRadius);
        painter.fillPath(shape, ground);
    }
};

} // namespace

WorkspaceApplyPaneView::WorkspaceApplyPaneView(std::shared_ptr<WorkspaceApplyPaneModel> model, QWidget* parent)
    : QWidget(parent)
    , model_(std::move(model))
    , card_(new StatusCard(this))
    , spinner_(new views::BusyIndicator(views::BusyIndicator::small, card_))
    , symbol_(new QLabel(card_))
    , title_(new QLabel(model_->title(), card_))
    , state_(new QLabel(card_))
{
    // The attribute covers the children too, so the card and its labels let the mouse through as
    // well.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    symbol_->setFixedSize(indicatorSide, indicatorSide);
    title_->setFont(views::systemFont(13, QFont::Bold));
    // The name comes from an application; by default QLabel would guess the format and could
    // render a name containing tags as rich text.
    title_->setTextFormat(Qt::PlainText);
    state_->setFont(views::systemFont(12));
    state_->setTextFormat(Qt::PlainText);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addWidget(title_);
    texts->addWidget(state_);
    auto* row = new QHBoxLayout(card_);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(10);
    row->addWidget(spinner_);
    row->addWidget(symbol_);
    row->addLayout(texts);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, cardTop, 0, 0);
    column->setSpacing(0);
    // The alignment keeps the card at its natural size instead of stretching it over the pane; the
    // stretch below it takes the remaining height.
    column->addWidget(card_, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch(1);

    stateObservation_ = model_->state.observe([this](WorkspaceApplyPaneState) { refresh(); });
    languageObservation_ = Localization::shared().observeResolved([this](AppLanguage) { refresh(); });
    // Fills the labels for the model's present state, so the first display does not depend on an
    // observer being called.
    refresh();
}

QString WorkspaceApplyPaneView::stateText() const
{
    return state_->text();
}

bool WorkspaceApplyPaneView::showsSpinner() const
{
    // Asks whether the spinner was hidden explicitly, not whether it is on screen, so the answer
    // is right even before the pane's window is shown.
    return !spinner_->isHidden();
}

QRect WorkspaceApplyPaneView::cardGeometry() const
{
    return card_->geometry();
}

// The order matters: shownSymbol_ must be set before updateSymbol() draws from it, and the state's
// text before the accessible name is put together from it.
void WorkspaceApplyPaneView::refresh()
{
    const WorkspaceApplyPaneState state = model_->state.value();
    state_->setText(text(state));
    shownSymbol_ = indicatorSymbol(state);
    spinner_->setVisible(!shownSymbol_);
    symbol_->setVisible(shownSymbol_.has_value());
    updateSymbol();
    setAccessibleName(model_->title() + QStringLiteral(", ") + state_->text());
    // The tint depends on the state but is painted by this widget, so the labels' own updates
    // would not redraw it.
    update();
}

// Without a symbol the label keeps its last pixmap, which does no harm because refresh() has
// hidden it.
void WorkspaceApplyPaneView::updateSymbol()
{
    const views::Appearance appearance = views::appearanceOf(palette());
    QPalette secondary = state_->palette();
    secondary.setColor(QPalette::WindowText, views::secondaryColor(appearance));
    state_->setPalette(secondary);
    if (shownSymbol_) {
        symbol_->setPixmap(views::SymbolImage::pixmap(*shownSymbol_, indicatorSide, views::primaryColor(appearance),
                                                      devicePixelRatioF()));
    }
}

void WorkspaceApplyPaneView::changeEvent(QEvent* event)
{
    // updateSymbol() sets the palette of the state label and not of this view, so it does not
    // bring the event back here.
    if (event->type() == QEvent::PaletteChange)
        updateSymbol();
    QWidget::changeEvent(event);
}

void WorkspaceApplyPaneView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QColor tint = Qt::black;
    tint.setAlphaF(static_cast<float>(tintOpacity(model_->state.value())));
    painter.fillRect(bounds, tint);
    // Stroked inside its outline: half the line width further in.
    constexpr qreal lineWidth = 1;
    // The pen straddles its path, so the path lies 4 + 0.5 = 4.5 in from the edge. In a pane 200
    // wide it runs from 4.5 to 195.5 and the line covers 4 to 5 and 195 to 196. The radius is cut
    // by the same half, to 9.5, so that the outer edge of the line curves with a radius of 10.
    const qreal inset = borderInset + lineWidth / 2;
    QColor border = Qt::white;
    border.setAlphaF(0.5f);
    painter.setPen(QPen(border, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), borderRadius - lineWidth / 2,
                            borderRadius - lineWidth / 2);
}

} // namespace sorvan
