#pragma once

#include "overview/OverviewWindowPreviewState.h"
#include "system/finder/FinderLocationIcon.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace sorvan {

class FinderLocationIconView;

namespace views {
class FinderLocationIconProvider;
}

// One file-manager window's preview state: the captured frame, fitted, or a placeholder of
// the window's location icon (48 points, with a progress badge while capturing) and a
// caption saying why there is no frame, on the control ground at 0.55.
class FinderPreviewContent final : public QWidget {
    Q_OBJECT

public:
    // What the placeholder says for a state; none for an available frame.
    struct Placeholder {
        QString caption;
        bool showsProgress = false;
        std::optional<QString> toolTip;

        friend bool operator==(const Placeholder&, const Placeholder&) = default;
    };

    static constexpr int iconSide = 48;

    FinderPreviewContent(views::FinderLocationIconProvider& provider, QWidget* parent = nullptr);

    void setContent(OverviewWindowPreviewState state, FinderLocationIcon icon);
    const OverviewWindowPreviewState& state() const { return state_; }
    const FinderLocationIcon& icon() const;

    // In the language in effect now.
    static std::optional<Placeholder> placeholder(const OverviewWindowPreviewState& state);

    // Parts, for tests: the placeholder (hidden while a frame shows) and its badge.
    QWidget* placeholderView() const { return placeholder_; }
    QWidget* progressBadge() const { return badge_; }
    QLabel* caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void recolour();

    OverviewWindowPreviewState state_;
    QWidget* placeholder_;
    FinderLocationIconView* icon_;
    QWidget* badge_;
    QLabel* caption_;
};

} // namespace sorvan
