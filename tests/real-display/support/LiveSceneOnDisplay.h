#pragma once

#include "SorvanOnDisplay.h"

#include <QRectF>
#include <QStringList>

#include <optional>
#include <string>

namespace sorvan::test {

// The live Scene session (--workspace-demo) on the screen: its panel, "Custom Desktop", drawn
// by the viewer in the middle of the primary display. Frames are the desktop's (top-left
// origin, points), as the session logs them. A step that fails says why in failure().
class LiveSceneOnDisplay : public SorvanOnDisplay {
public:
    using SorvanOnDisplay::SorvanOnDisplay;

    // The height of the setup's primary display, in points: the default one's unless set.
    void setPrimaryDisplayHeight(double points) { primaryDisplayHeight_ = points; }

    // Starts the program with the session; the panel's frame once presented.
    std::optional<QRectF> startLiveScene(const QString& setupPath = {});
    // A point of the panel, from its top-left corner in points, on the screen.
    QPoint onPanel(const QRectF& panel, QPointF offset) const;
    // Opens the picker from "Add App"; its window.
    std::optional<NativeWindow> openPicker(const QRectF& panel);
    // A row of the picker's list, by its place in the list (the first six show).
    static QPoint pickerRow(const NativeWindow& picker, qsizetype index);
    // Waits until the picker has listed its rows in `mode` ("windows" or "launch") after the
    // log line `from`; the rows' applications, in order, or none.
    std::optional<QStringList> waitForPickerList(const QString& mode, qsizetype from);
    // Waits until the picker's chosen row is one of `application` in `mode`.
    bool waitForPickerSelection(const QString& mode, const QString& application);
    // Adds the window of `bundleIdentifier` through "Add App" and the picker; the pane's
    // window frame.
    std::optional<QRectF> addWindowOf(const QRectF& panel, const QString& bundleIdentifier);
    struct AddedWindow {
        QString application;
        // The panel's frame once the Scene presented the window in its pane (the panel may
        // have grown for it), and that presentation's log line (presentedPane reads it).
        QRectF panel;
        QString presented;
    };
    // Adds the window the picker chooses by itself (the first one no pane holds): through
    // "Add App", which puts it beside the pane added last, or, given `besidePane` (the frame
    // of a pane's window), through that pane's menu, "Add App Beside…".
    std::optional<AddedWindow> addChosenWindow(const QRectF& panel, const std::optional<QRectF>& besidePane = {});

    // The frames the session presented, from its log line: the panel's, and the window's of
    // the pane that holds a window of `bundleIdentifier`.
    std::optional<QRectF> presentedPanel(const QString& line) const;
    static std::optional<QRectF> presentedPane(const QString& line, const QString& bundleIdentifier);

    // Why the last step that failed did.
    const std::string& failure() const { return failure_; }

private:
    // Opens the picker (from "Add App", or from the menu of the pane whose window has the
    // frame `besidePane`) and waits until it lists the open windows; the picker, or none.
    std::optional<NativeWindow> openWindowList(const QRectF& panel, QStringList* rows,
                                               const std::optional<QRectF>& besidePane = {});
    std::optional<NativeWindow> openPickerBeside(const QRectF& pane);
    // Clicks "Add Selected Window".
    void addSelected(const NativeWindow& picker);
    template <typename Value>
    std::optional<Value> fail(std::string why)
    {
        failure_ = std::move(why);
        return std::nullopt;
    }

    double primaryDisplayHeight_ = 982;
    std::string failure_;
};

} // namespace sorvan::test
