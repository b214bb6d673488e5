#pragma once

#include "ApplySceneTest.h"

#include <memory>

namespace sorvan::test {

// Deletes, saves and edits the Scenes of ApplySceneTest.
class SceneLifecycleTest : public ApplySceneTest {
public:
    // Leaves `definition`'s Scene marked as found away from its place: its first member's
    // window moved to desktop 2 and re-validated.
    void markLocationMismatch();
    // An editor over `definition` as stored: its name, layout, the members' applications, each
    // member's window chosen for its tile, and its location.
    std::shared_ptr<FakeSceneEditor> editorOfScene();
    // Runs `action` on the main actor once the repository begins its next write.
    void duringNextCommit(std::function<void()> action);
};

} // namespace sorvan::test
