/*
 * Finds the brand image among the resource files and draws it in a rounded square. The image is
 * loaded once and shared; each widget holds its own QImage, handed over at construction. Whether
 * there is an image settles both the widget's fixed size and whether it paints.
 */
#include "views/theme/SorvanBrandMark.h"

#include "foundation/CheckedConversion.h"
#include "foundation/Log.h"
#include "localisation/ResourceDirectory.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace sorvan {

const std::optional<QImage>& SorvanArtwork::shared()
{
    static const std::optional<QImage> artwork = load(L10n::findResourceDirectory());
    return artwork;
}

std::optional<QImage> SorvanArtwork::load(const QString& resourceDirectory)
{
    if (!resourceDirectory.isEmpty()) {
        const QDir directory(resourceDirectory);
        // Sorted by name, so the choice is repeatable: the first file that decodes wins, and one
        // Qt cannot read is passed over for the next.
        const QStringList candidates =
            directory.entryList({QStringLiteral("SorvanArtwork.*")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& name : candidates) {
            QImageReader reader(directory.filePath(name));
            QImage image = reader.read();
            if (!image.isNull()) {
                return image;
            }
        }
    }
    logError(lcBranding(), "Logo resource load failed name=SorvanArtwork.png bundle=%1", resourceDirectory);
    return std::nullopt;
}

SorvanBrandMark::SorvanBrandMark(qreal side, QWidget* parent) : SorvanBrandMark(side, SorvanArtwork::shared(), parent)
{
}

SorvanBrandMark::SorvanBrandMark(qreal side, std::optional<QImage> artwork, QWidget* parent)
    : QWidget(parent), side_(side), artwork_(std::move(artwork))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Needs side_ and artwork_ already set, as sizeHint() reads both.
    setFixedSize(sizeHint());
}

QSize SorvanBrandMark::sizeHint() const
{
    if (!artwork_) {
        return {0, 0};
    }
    // A side that does not convert to an int, or a negative one, gives an empty widget.
    const int pixels = std::max(0, checkedRoundedIntegral<int>(side_).value_or(0));
    return {pixels, pixels};
}

void SorvanBrandMark::paintEvent(QPaintEvent*)
{
    // The optional may hold a null image, which has a place in the layout but nothing to draw.
    if (!artwork_ || artwork_->isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(0, 0, side_, side_);
    QPainterPath clip;
    clip.addRoundedRect(frame, cornerRadius(), cornerRadius());
    painter.setClipPath(clip);
    // Fit inside the square, keeping the artwork's proportions.
    const QSizeF fitted = QSizeF(artwork_->size()).scaled(frame.size(), Qt::KeepAspectRatio);
    // Centres the fitted image: artwork of 200 × 100 in a side of 50 becomes 50 × 25, with its top
    // at 12.5.
    const QRectF target(frame.center().x() - fitted.width() / 2, frame.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    painter.drawImage(target, *artwork_);
}

} // namespace sorvan
