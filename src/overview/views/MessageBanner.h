#pragma once

#include "foundation/Message.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace sorvan {

// The outcome of the last actions, under the console's header: the overview's message first,
// then the file manager's, each a line marked and tinted as a success or an error, its text
// selectable. Hidden while there is no message.
class MessageBanner : public QWidget {
    Q_OBJECT

public:
    struct Line {
        bool isError = false;
        L10n::Message content;
        friend bool operator==(const Line&, const Line&) = default;
    };

    explicit MessageBanner(QWidget* parent = nullptr);

    // Resolves the texts in the language in effect now. With `keepRoom`, a banner that would go
    // stays as an empty band of its height, so that what lies under it does not move under a
    // resting pointer, until releaseRoom().
    void setLines(const std::vector<Line>& lines, bool keepRoom = false);
    // Lets a kept room go (the banner hides when it holds no line).
    void releaseRoom();
    bool holdsRoom() const { return holdsRoom_; }

    // The texts shown, in order.
    QStringList texts() const;
    std::vector<bool> errorFlags() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    std::vector<Line> lines_;
    bool holdsRoom_ = false;
    QVBoxLayout* column_;
    std::vector<QWidget*> rows_;
    std::vector<QLabel*> labels_;
};

} // namespace sorvan
