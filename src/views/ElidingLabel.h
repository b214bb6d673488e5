#pragma once

#include <QLabel>

namespace sorvan::views {

// A one-line label that never cuts its text mid-letter: a text wider than the label ends in
// "…" where it is cut, with the whole of it in the tooltip; a text that fits shows as it is,
// without one. It follows its width and font.
class ElidingLabel final : public QLabel {
public:
    explicit ElidingLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setWholeText(const QString& text);
    const QString& wholeText() const { return whole_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString whole_;
};

} // namespace sorvan::views
