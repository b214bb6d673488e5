#pragma once

#include "RealDisplayTest.h"

#include <QRectF>
#include <QStringList>

#include <optional>

namespace sorvan::test {

// The live Scene session (--workspace-demo) on the screen: its panel, "Custom Desktop", drawn
// by the viewer in the middle of the primary display. Frames are the desktop's (top-left
// origin, points), as the session logs them.
class LiveSceneTest : public RealDisplayTest {
protected:
    static constexpr double primaryDisplayHeight = 982;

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
    // Adds Safari's window through "Add App" and the picker; the pane's window frame.
    std::optional<QRectF> addSafari(const QRectF& panel);
    struct SceneWithSafari {
        QRectF panel;
        QRectF pane;
    };
    // Starts the session (on the setup file, the default one when empty) and adds Safari;
    // none when either step failed, with the failure reported.
    std::optional<SceneWithSafari> startWithSafari(const QString& setupPath = {});

    // The last frames the session presented, from the log line at or after `from`.
    std::optional<QRectF> presentedPanel(const QString& line) const;
    std::optional<QRectF> presentedPane(const QString& line, const QString& bundleIdentifier) const;
};

} // namespace sorvan::test
