#include "views/SidewaysScrollArea.h"

#include "views/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace sorvan::views {

namespace {

constexpr int arrowSide = 22;
// The room an arrow takes beside the row: the arrow and a gap.
constexpr int arrowRoom = arrowSide + 6;

// A round button with a chevron pointing the way it scrolls; it never takes the focus (the
// row's own controls do, and scroll it as they take it).
class EdgeArrow final : public QAbstractButton {
public:
    EdgeArrow(int direction, QWidget* parent) : QAbstractButton(parent), direction_(direction)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        resize(arrowSide, arrowSide);
    }

    QSize sizeHint() const override { return {arrowSide, arrowSide}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Appearance appearance = appearanceOf(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(tertiaryColor(appearance), 1));
        painter.setBrush(isDown() ? palette().color(QPalette::Midlight) : controlBackgroundColor(appearance));
        painter.drawEllipse(circle);
        QColor ink = primaryColor(appearance);
        if (!isEnabled())
            ink = tertiaryColor(appearance);
        painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF centre = circle.center();
        const qreal reach = arrowSide * 0.18;
        QPainterPath chevron;
        chevron.moveTo(centre + QPointF(-direction_ * reach * 0.5, -reach));
        chevron.lineTo(centre + QPointF(direction_ * reach * 0.5, 0));
        chevron.lineTo(centre + QPointF(-direction_ * reach * 0.5, reach));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
    }

private:
    int direction_;
};

} // namespace

SidewaysScrollArea::SidewaysScrollArea(QWidget* parent)
    : QScrollArea(parent), backward_(new EdgeArrow(-1, this)), forward_(new EdgeArrow(1, this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    backward_->hide();
    forward_->hide();
    connect(backward_, &QAbstractButton::clicked, this, [this] { scrollByPage(-1); });
    connect(forward_, &QAbstractButton::clicked, this, [this] { scrollByPage(1); });
    QScrollBar* bar = horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &SidewaysScrollArea::followContent);
    connect(bar, &QScrollBar::rangeChanged, this, &SidewaysScrollArea::followContent);
    // Arrow keys and Tab move the focus along the row: the control they reach comes into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now))
            ensureWidgetVisible(now, 8, 0);
    });
}

void SidewaysScrollArea::setArrowNames(const QString& backward, const QString& forward)
{
    backward_->setAccessibleName(backward);
    backward_->setToolTip(backward);
    forward_->setAccessibleName(forward);
    forward_->setToolTip(forward);
}

QAbstractButton* SidewaysScrollArea::backwardArrow() const
{
    return backward_;
}

QAbstractButton* SidewaysScrollArea::forwardArrow() const
{
    return forward_;
}

void SidewaysScrollArea::wheelEvent(QWheelEvent* event)
{
    QScrollBar& bar = *horizontalScrollBar();
    // Pixels when the device gives them (a trackpad), else wheel steps of 120 eighths of a
    // degree, each a few rows' worth as a list scrolls.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    int step = 0;
    if (!pixels.isNull())
        step = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    else
        step = (std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y()) * bar.singleStep() * 3 / 120;
    if (step == 0 || bar.maximum() == bar.minimum()) {
        event->ignore();
        return;
    }
    bar.setValue(bar.value() - step);
    event->accept();
}

void SidewaysScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    followContent();
}

bool SidewaysScrollArea::viewportEvent(QEvent* event)
{
    // The row changed its width: the arrows come or go with it.
    if (event->type() == QEvent::LayoutRequest)
        followContent();
    return QScrollArea::viewportEvent(event);
}

void SidewaysScrollArea::followContent()
{
    // Whether the row is wider than the whole area, arrows' room included: with the arrows
    // the viewport narrows, and the test must not flip as it does.
    const bool scrolls = widget() && widget()->width() > width();
    const int margin = scrolls ? arrowRoom : 0;
    if (viewportMargins().left() != margin)
        setViewportMargins(margin, 0, margin, 0);
    backward_->setVisible(scrolls);
    forward_->setVisible(scrolls);
    if (!scrolls)
        return;
    const QScrollBar& bar = *horizontalScrollBar();
    backward_->setEnabled(bar.value() > bar.minimum());
    forward_->setEnabled(bar.value() < bar.maximum());
    const int top = (height() - arrowSide) / 2;
    backward_->move(0, top);
    forward_->move(width() - arrowSide, top);
    backward_->raise();
    forward_->raise();
}

void SidewaysScrollArea::scrollByPage(int direction)
{
    QScrollBar& bar = *horizontalScrollBar();
    bar.setValue(bar.value() + direction * std::max(1, viewport()->width() * 3 / 4));
}

} // namespace sorvan::views
