#include "overview/views/BannerText.h"

#include "views/ElidedText.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>
#include <limits>

namespace sorvan {

namespace {

// As many lines as any text can take: the whole text, for telling whether it was cut.
constexpr int everyLine = std::numeric_limits<int>::max();

} // namespace

BannerText::BannerText(const QString& text, int maxLines, QWidget* parent)
    : QLabel(parent)
    , whole_(text)
    , maxLines_(std::max(1, maxLines))
{
    // The words as they are: a text that looks like markup is not read as markup.
    setTextFormat(Qt::PlainText);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    elide();
}

QString BannerText::shownAt(int width) const
{
    const QMargins margins = contentsMargins();
    return views::elidedToLines(whole_, font(), std::max(1, width - margins.left() - margins.right()), maxLines_);
}

int BannerText::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int lines = static_cast<int>(shownAt(width).count(u'\n')) + 1;
    return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize BannerText::sizeHint() const
{
    // As wide as the words on one line; the banner gives it the width it has.
    const QMargins margins = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(whole_) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize BannerText::minimumSizeHint() const
{
    return {0, fontMetrics().lineSpacing()};
}

void BannerText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void BannerText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void BannerText::elide()
{
    const int width = std::max(1, contentsRect().width());
    const QString shown = views::elidedToLines(whole_, font(), width, maxLines_);
    if (text() != shown)
        setText(shown);
    setToolTip(shown != views::elidedToLines(whole_, font(), width, everyLine) ? whole_ : QString());
}

} // namespace sorvan
