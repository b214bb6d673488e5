#pragma once

// moc cannot read the runtime's headers (concepts, coroutines); it needs none of them.
#ifndef Q_MOC_RUN
#include "foundation/Observable.h"
#endif
#include "layout-picker/views/WindowLayoutPicker.h"
#include "localisation/AppLanguage.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <optional>

namespace sorvan {

namespace views {
class AnchoredPopup;
}

// The small round button of a window card that opens the template picker below itself and
// reports the chosen cell. A red badge shows that the window's last layout did not complete.
// Main thread only.
class WindowLayoutButton : public QAbstractButton {
    Q_OBJECT

public:
    // How the card's layout action stands: enabled, or not, with the card's help text for
    // why (or for what runs meanwhile).
    struct Availability {
        bool isEnabled = true;
        QString helpText;

        friend bool operator==(const Availability&, const Availability&) = default;
    };

    WindowLayoutButton(WindowLayoutPickerServices services, WindowLayoutPicker::Select onSelect,
                       QWidget* parent = nullptr);
    ~WindowLayoutButton() override;

    // A change redraws the face, the badge and the tool tip; an open picker stays open.
    void setAvailability(Availability availability);
    // The message of the last layout that did not complete; an empty text still counts.
    void setFailure(std::optional<QString> failure);

    const Availability& availability() const { return availability_; }
    const std::optional<QString>& failure() const { return failure_; }

    // Whether the picker is open, and the open picker (null when closed).
    bool isPresented() const;
    WindowLayoutPicker* picker() const;

    // The tool tip: the failure first, then "布局窗口" while enabled, else the help text.
    static QString toolTipText(const Availability& availability, const std::optional<QString>& failure,
                               AppLanguage language);

    static constexpr int side = 30;

    QSize sizeHint() const override { return {side, side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();
    void retitle();

    WindowLayoutPickerServices services_;
    WindowLayoutPicker::Select onSelect_;
    Availability availability_;
    std::optional<QString> failure_;
    QPointer<views::AnchoredPopup> popup_;
    ObservationToken languageObservation_;
};

} // namespace sorvan
