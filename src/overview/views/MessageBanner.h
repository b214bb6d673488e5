#pragma once

#include "foundation/Message.h"

#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace sorvan {

class BannerText;

// The outcome of the last actions, under the console's header: the overview's message first,
// then the file manager's, each a line marked and tinted as a success, an error or neither (an
// action the person stopped), its text selectable, on the window's opaque ground. Hidden while
// there is no message. Each message takes a few lines at most, ending in "…" with the whole of
// it in the tooltip when it needs more, so that the banner never covers the drawer's content.
class MessageBanner : public QWidget {
    Q_OBJECT

public:
    enum class Tone { success, neutral, error };
    struct Line {
        Tone tone = Tone::success;
        L10n::Message content;
        friend bool operator==(const Line&, const Line&) = default;
    };

    explicit MessageBanner(QWidget* parent = nullptr);

    // Resolves the texts in the language in effect now; the banner and its room go with its
    // last line.
    void setLines(const std::vector<Line>& lines);

    // The whole texts, in order.
    QStringList texts() const;
    std::vector<Tone> tones() const;

Q_SIGNALS:
    // The pointer came to rest on the banner (true) or left it, or the banner went (false).
    void pointerRests(bool resting);

protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();

    std::vector<Line> lines_;
    QVBoxLayout* column_;
    std::vector<QWidget*> rows_;
    std::vector<BannerText*> labels_;
};

} // namespace sorvan
