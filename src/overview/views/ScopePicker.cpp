/*
 * Shows two checkable buttons as one rounded switch. setScope alone stores the scope and checks
 * the halves; a click reports the wanted scope through onChange_ and does not itself move the
 * switch, so the owner must answer with setScope. The halves paint themselves from their checked
 * and pressed state.
 */
#include "overview/views/ScopePicker.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/views/PanelChrome.h"
#include "views/Appearance.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanAccent.h"

#include <QPainter>
#include <QHBoxLayout>
#include <QPushButton>

namespace sorvan {

namespace {

constexpr qreal cornerRadius = 6;

// One half of the switch, painted: the chosen half filled with the accent.
class Segment final : public QPushButton {
public:
    Segment(bool leading, QWidget* parent) : QPushButton(parent), leading_(leading) {}

    QSize sizeHint() const override
    {
        // Half of the picker's fixed 132, and the line height with 4 above and below.
        return {66, qRound(QFontMetricsF(font()).height() + 8)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const views::Appearance appearance = views::appearanceOf(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Each half draws the whole rounded switch clipped to itself, so the corners are
        // rounded on the outside only.
        const QRectF whole = leading_ ? QRectF(0, 0, 2 * width(), height()) : QRectF(-width(), 0, 2 * width(), height());
        // At a width of 66 the second half draws its shape from -66 to 66, so the left corners
        // fall outside the clip and the joint stays square.
        painter.setClipRect(rect());
        const QColor ground = isChecked() ? sorvanAccent(appearance) : PanelChrome::primary(appearance, isDown() ? 0.12 : 0.05);
        PanelChrome::fillRounded(painter, whole, cornerRadius, ground);
        // The outline follows the whole switch, so no line is drawn where the halves meet.
        PanelChrome::strokeRoundedInside(painter, whole, cornerRadius, PanelChrome::primary(appearance, 0.14), 1);
        QColor text = views::primaryColor(appearance);
        if (isChecked())
            text = appearance == views::Appearance::dark ? QColor(Qt::black) : QColor(Qt::white);
        else
            text.setAlphaF(0.85f);
        painter.setPen(text);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, this->text());
    }

private:
    bool leading_;
};

} // namespace

ScopePicker::ScopePicker(std::function<void(OverviewWindowScope)> onChange, QWidget* parent)
    : QWidget(parent), onChange_(std::move(onChange)), current_(new Segment(true, this)), all_(new Segment(false, this))
{
    setFixedWidth(132);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QPushButton* segment : {current_, all_}) {
        segment->setCheckable(true);
        segment->setFont(views::systemFont(12));
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(segment);
    }
    // A checkable button flips itself before clicked arrives. Setting the stored scope again
    // undoes that, and only then is the owner told: a click on all_ while current is stored shows
    // current until the owner calls setScope. Clicking the half already chosen reports as well.
    connect(current_, &QPushButton::clicked, this, [this] {
        setScope(scope_);
        if (onChange_)
            onChange_(OverviewWindowScope::current);
    });
    connect(all_, &QPushButton::clicked, this, [this] {
        setScope(scope_);
        if (onChange_)
            onChange_(OverviewWindowScope::all);
    });
    retitle();
    setScope(OverviewWindowScope::current);
}

// setChecked emits toggled but not clicked, so a scope set from code does not come back through
// onChange_.
void ScopePicker::setScope(OverviewWindowScope scope)
{
    scope_ = scope;
    current_->setChecked(scope == OverviewWindowScope::current);
    all_->setChecked(scope == OverviewWindowScope::all);
    update();
}

QPushButton* ScopePicker::segment(OverviewWindowScope scope) const
{
    return scope == OverviewWindowScope::current ? current_ : all_;
}

void ScopePicker::retitle()
{
    current_->setText(title(OverviewWindowScope::current));
    all_->setText(title(OverviewWindowScope::all));
    setAccessibleName(L10n::localizedString(QStringLiteral("窗口范围"), {}, Localization::shared().resolved()));
}

} // namespace sorvan
