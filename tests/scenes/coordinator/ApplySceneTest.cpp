/*
 * Builds the applications, windows and saved Scene that the apply tests share, runs the apply, and
 * reads back where windows and panes ended up. makeScene comes first: it fills `members` and
 * `definition`, which the helpers for applying and reading back work from. Tiles are computed in
 * the layout's coordinates and flipped into those of window frames, so that the two can be
 * compared directly.
 */
#include "ApplySceneTest.h"

#include "scenes/coordinator/WorkspaceApplyFrames.h"

#include <stdexcept>

namespace sorvan::test {

void ApplySceneTest::makeScene(std::size_t count)
{
    std::vector<QString> bundles;
    for (std::size_t i = 0; i < count; ++i) {
        bundles.push_back(QStringLiteral("com.example.app%1").arg(i));
        const sim::SimProcess app = launchApp(bundles.back());
        // Shifts each window by 40 points both ways: member 0 opens at (100, 120), member 1 at
        // (140, 160), member 2 at (180, 200).
        const double step = 40.0 * static_cast<double>(i);
        members.push_back({app, openWindow(app, {100 + step, 120 + step, 300, 200}, 1)});
    }
    definition = saveScene(bundles, WorkspaceLocationBinding::bound(location(1, 1)));
}

platform::Screen ApplySceneTest::screenOf(std::uint32_t display)
{
    for (const platform::Screen& screen : sim().system().screens->screens()) {
        // A screen without a number, or with a value that is not one, is passed over.
        const platform::Value* number = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
        if (number && number->number() && number->number()->uint32Value() == display) {
            return screen;
        }
    }
    throw std::invalid_argument("no screen for that display");
}

std::vector<QString> ApplySceneTest::apply(std::optional<platform::Screen> screen)
{
    return run(coordinator->apply(definition.workspaceID, std::move(screen), nullptr, [this](const QString& text) {
        // The list is not cleared between applies, so a second one in the same test adds to it.
        progress.append(text);
        if (onProgress)
            onProgress(text);
    }));
}

WorkspaceSceneTarget ApplySceneTest::target()
{
    return run(coordinator->locationChecking().resolveTarget(definition.location));
}

std::vector<WorkspaceRect> ApplySceneTest::tilesAsWindowFrames()
{
    const WorkspaceSceneTarget resolved = target();
    const std::map<QUuid, WorkspaceRect> tiles = layoutTileFrames(definition.layout.root, resolved.visibleFrame);
    std::vector<WorkspaceRect> frames;
    for (const WorkspaceMemberDefinition& member : definition.members) {
        // at() throws if a member's leaf is not in the layout, so a mismatched definition fails
        // here instead of giving an empty frame.
        frames.push_back(flipped(tiles.at(member.layoutLeafID), resolved.primaryDisplayHeight));
    }
    return frames;
}

WorkspaceRect ApplySceneTest::frameOf(std::size_t member)
{
    // Indexes the windows makeScene opened, not the members of `definition`. After a test saves
    // another Scene the two orders can differ.
    return sim().desktop().window(members.at(member).window.number)->bounds;
}

WorkspaceDefinition ApplySceneTest::stored()
{
    // Dereferenced unchecked: the Scene must be in the repository.
    return *run(repository->workspace(definition.workspaceID));
}

std::optional<WorkspaceApplyPaneState> ApplySceneTest::pane(std::size_t member) const
{
    const auto it = presentation().states.find(leaf(member));
    return it == presentation().states.end() ? std::nullopt : std::optional<WorkspaceApplyPaneState>(it->second);
}

} // namespace sorvan::test
