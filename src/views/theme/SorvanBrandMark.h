#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace sorvan {

// The brand artwork, "SorvanArtwork" in the resources (any image type Qt reads).
class SorvanArtwork {
public:
    // The artwork of the program's resources, read on first use; a missing one is logged
    // once and not looked for again. Any thread.
    static const std::optional<QImage>& shared();

    // Reads the artwork from a resource directory; logs an error when there is none.
    static std::optional<QImage> load(const QString& resourceDirectory);
};

// The brand artwork in a square of `side` points with rounded corners; without artwork it
// draws nothing and takes no space.
class SorvanBrandMark : public QWidget {
    Q_OBJECT

public:
    explicit SorvanBrandMark(qreal side, QWidget* parent = nullptr);
    // For tests: a mark of this artwork (none: the empty mark).
    SorvanBrandMark(qreal side, std::optional<QImage> artwork, QWidget* parent = nullptr);

    qreal side() const { return side_; }
    bool hasArtwork() const { return artwork_.has_value(); }
    qreal cornerRadius() const { return side_ * 0.22; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal side_;
    std::optional<QImage> artwork_;
};

} // namespace sorvan
