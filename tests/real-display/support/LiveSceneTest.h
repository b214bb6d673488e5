#pragma once

#include "LiveSceneOnDisplay.h"
#include "RealDisplayTest.h"

#include <QRectF>

#include <optional>

namespace sorvan::test {

// A test of the live Scene session on the screen; a step that fails is reported with why.
class LiveSceneTest : public OnDisplayTest<LiveSceneOnDisplay> {
protected:
    std::optional<QRectF> startLiveScene(const QString& setupPath = {});
    // Adds Safari's window through "Add App" and the picker; the pane's window frame.
    std::optional<QRectF> addSafari(const QRectF& panel);
    struct SceneWithSafari {
        QRectF panel;
        QRectF pane;
    };
    // Starts the session (on the setup file, the default one when empty) and adds Safari;
    // none when either step failed, with the failure reported.
    std::optional<SceneWithSafari> startWithSafari(const QString& setupPath = {});
};

} // namespace sorvan::test
