#pragma once

#include "CoordinatorTest.h"

#include "model/WorkspaceLocationBinding.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace sorvan::test {

// Applies Scenes on the harness's desktop. Each member is its own application with one window
// on display 1, desktop 1, away from its tile; the Scene is bound to that desktop, its tiles
// equal columns of the display's visible frame.
class ApplySceneTest : public CoordinatorTest {
public:
    struct Member {
        sim::SimProcess app;
        sim::SimWindow window;
    };

    // A Scene of `count` members, saved; `definition` holds it as stored.
    void makeScene(std::size_t count);
    // Applies `definition`'s Scene as the drawer does (no screen, no window), recording progress.
    std::vector<QString> apply(std::optional<platform::Screen> screen = std::nullopt);

    // Where the Scene resolves now.
    WorkspaceSceneTarget target();
    // Each member's tile as its window should take it (placement coordinates), in member order.
    std::vector<WorkspaceRect> tilesAsWindowFrames();
    WorkspaceRect frameOf(std::size_t member);
    WorkspaceDefinition stored();
    // The screen list's entry for a display.
    platform::Screen screenOf(std::uint32_t display);
    QUuid leaf(std::size_t member) const { return definition.members.at(member).layoutLeafID; }
    RecordingApplyPresentation& presentation() const { return *presentations.back(); }
    // The pane state of a member as the last presentation shows it; none: never set.
    std::optional<WorkspaceApplyPaneState> pane(std::size_t member) const;

    std::vector<Member> members;
    WorkspaceDefinition definition;
    QStringList progress;
    // Called after each progress text is recorded, so a test can act at that stage.
    std::function<void(const QString&)> onProgress;
};

} // namespace sorvan::test
