/*
 * Runs the on-screen steps of the live Scene session and turns a step's empty result into a
 * non-fatal test failure carrying the step's own reason; callers still have to check the optional
 * before going on.
 */
#include "LiveSceneTest.h"

namespace sorvan::test {

std::optional<QRectF> LiveSceneTest::startLiveScene(const QString& setupPath)
{
    // Qualified: the bare name would call this method again.
    const auto panel = LiveSceneOnDisplay::startLiveScene(setupPath);
    if (!panel)
        ADD_FAILURE() << failure();
    return panel;
}

std::optional<QRectF> LiveSceneTest::addSafari(const QRectF& panel)
{
    const auto pane = addWindowOf(panel, QStringLiteral("com.apple.Safari"));
    if (!pane)
        ADD_FAILURE() << failure();
    return pane;
}

std::optional<LiveSceneTest::SceneWithSafari> LiveSceneTest::startWithSafari(const QString& setupPath)
{
    const auto panel = startLiveScene(setupPath);
    if (!panel)
        return std::nullopt;
    const auto pane = addSafari(*panel);
    if (!pane)
        return std::nullopt;
    return SceneWithSafari{*panel, *pane};
}

} // namespace sorvan::test
