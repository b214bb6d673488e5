#pragma once

#include <QLabel>

namespace sorvan {

// The words of one line of a banner: wrapped to its width in at most `maxLines` lines, so that
// a banner never grows past its bound whatever it says; words that need more end in "…" where
// they are cut, with the whole of them in the tooltip. Its height follows its width.
class BannerText final : public QLabel {
public:
    BannerText(const QString& text, int maxLines, QWidget* parent = nullptr);

    const QString& wholeText() const { return whole_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The lines shown when the label is `width` wide, one line feed between them.
    QString shownAt(int width) const;
    void elide();

    QString whole_;
    int maxLines_;
};

} // namespace sorvan
