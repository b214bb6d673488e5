#include "views/AlertChrome.h"

#include "views/Appearance.h"
#include "views/LineBreaks.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace sorvan::views {

namespace {

// The least width of an alert's explanation that is long enough to wrap.
constexpr int informativeWidth = 440;

// The box takes the width its title needs unwrapped, so a short title left a long
// explanation in a narrow column of short lines. A spacer in the explanation's cell gives that
// column its least width: the box sizes itself from its layout once it shows, so nothing
// resizes it again. Left alone when the layout is not the grid it expects.
void widenExplanation(QMessageBox& alert)
{
    auto* informative = alert.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    auto* grid = qobject_cast<QGridLayout*>(alert.layout());
    if (!informative || informative->text().isEmpty() || !grid)
        return;
    const int index = grid->indexOf(informative);
    if (index < 0)
        return;
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // Rounded up, and a pixel more: a column exactly as wide as the rounded advance wraps the
    // last word of a text that would fit on one line.
    const qreal advance = QFontMetricsF(informative->font()).horizontalAdvance(informative->text());
    const int natural = static_cast<int>(std::min<qreal>(std::ceil(advance) + 1, informativeWidth));
    grid->addItem(new QSpacerItem(natural, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  row, column, rowSpan, columnSpan);
}

// Paints the frame before the window's own paint: the ground is filled by then, and the
// children, kept inside the layout's margins, never reach the edges it draws on.
class AlertFrame final : public QObject {
public:
    AlertFrame(QWidget& alert, bool shaded) : QObject(&alert), shaded_(shaded) { alert.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paint(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    void paint(QWidget& alert) const
    {
        const bool dark = appearanceOf(alert.palette()) == Appearance::dark;
        QPainter painter(&alert);
        const QRect whole = alert.rect();
        // The shade: darkest at the edge, gone a few pixels in.
        constexpr int shadeWidth = 5;
        for (int step = 1; shaded_ && step <= shadeWidth; ++step) {
            const qreal strength = (dark ? 0.45 : 0.16) * (shadeWidth + 1 - step) / (shadeWidth + 1);
            painter.setPen(QColor::fromRgbF(0, 0, 0, static_cast<float>(strength)));
            painter.drawRect(whole.adjusted(step, step, -step - 1, -step - 1));
        }
        // The frame: a line that stands out from both appearances' grounds.
        painter.setPen(dark ? QColor(0x8E, 0x8E, 0x93) : QColor(0x6E, 0x6E, 0x73));
        painter.drawRect(whole.adjusted(0, 0, -1, -1));
    }

    bool shaded_;
};

} // namespace

void dressAlert(QMessageBox& alert)
{
    new AlertFrame(alert, true);
    // Wrapped, its Japanese phrases and Korean words stay whole.
    alert.setText(withPhrasesKept(alert.text()));
    alert.setInformativeText(withPhrasesKept(alert.informativeText()));
    widenExplanation(alert);
    for (QAbstractButton* button : alert.buttons())
        button->setIcon(QIcon());
}

void frameWindow(QWidget& window)
{
    new AlertFrame(window, false);
}

} // namespace sorvan::views
