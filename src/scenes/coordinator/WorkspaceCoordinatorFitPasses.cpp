// WorkspaceCoordinator: the fit passes that follow the arranging of an applied Scene.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "model/WorkspaceLayoutNodeGeometry.h"
#include "model/WorkspaceScreenFitting.h"
#include "scenes/coordinator/WorkspaceApplyFrames.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <algorithm>
#include <utility>

namespace sorvan {

namespace {

constexpr double fitTolerance = 0.001;
// The shrink exponent at which a pass that ends on insufficient space ends the attempt.
constexpr int lastShrinkExponent = 5;

const WorkspaceRect* frameOf(const std::map<QUuid, WorkspaceObservedFrame>& observed, const QUuid& memberID)
{
    const auto it = observed.find(memberID);
    return it == observed.end() ? nullptr : std::get_if<WorkspaceRect>(&it->second);
}

const WorkspaceRect* tileOf(const std::map<QUuid, WorkspaceRect>& tiles, const WorkspaceMemberDefinition& member)
{
    const auto it = tiles.find(member.layoutLeafID);
    return it == tiles.end() ? nullptr : &it->second;
}

// Every successful observation, of an arranged member or not, inside the visible frame without
// overlaps.
bool observationsFit(const WorkspaceFitInput& input, const std::map<QUuid, WorkspaceObservedFrame>& observed)
{
    std::vector<WorkspaceRect> frames;
    frames.reserve(observed.size());
    for (const auto& [memberID, observation] : observed) {
        if (const auto* frame = std::get_if<WorkspaceRect>(&observation)) {
            frames.push_back(flipped(*frame, input.primaryDisplayHeight));
        }
    }
    return WorkspaceScreenFitting::framesFit(frames, input.visibleFrame);
}

bool isOversized(const WorkspaceRect& observed, const WorkspaceRect& tile)
{
    return observed.width() > tile.width() + fitTolerance || observed.height() > tile.height() + fitTolerance;
}

// What the windows kept teaches about their tiles: an extent the window kept beyond its tile is
// the tile's minimum from now on; one it gave up below the minimum ends that minimum.
void learnMinimumSizes(const WorkspaceFitInput& input, const std::map<QUuid, WorkspaceRect>& tiles,
                       const std::map<QUuid, WorkspaceObservedFrame>& observed, WorkspaceSizeTable& learned)
{
    const auto learnExtent = [](double observedExtent, double tileExtent, double& learnedExtent) {
        if (observedExtent > tileExtent + fitTolerance) {
            learnedExtent = observedExtent;
        } else if (observedExtent < learnedExtent) {
            learnedExtent = 0;
        }
    };
    for (const WorkspaceApplyAssignment& assignment : input.arranged) {
        const WorkspaceRect* tile = tileOf(tiles, assignment.member);
        const WorkspaceRect* frame = frameOf(observed, assignment.member.memberID);
        if (!tile || !frame) {
            continue;
        }
        const auto known = learned.find(assignment.member.layoutLeafID);
        WorkspaceSize size = known == learned.end() ? WorkspaceSize{} : known->second;
        learnExtent(frame->width(), tile->width(), size.width);
        learnExtent(frame->height(), tile->height(), size.height);
        learned[assignment.member.layoutLeafID] = size;
    }
}

} // namespace

Task<WorkspaceFitResult> WorkspaceCoordinator::fitPasses(WorkspaceFitInput input)
{
    auto body = [self = shared_from_this(), input = std::move(input)]() mutable {
        return self->fitPassesOnMainActor(std::move(input));
    };
    return mainActor_.run(std::move(body));
}

Task<WorkspaceFitResult> WorkspaceCoordinator::fitPassesOnMainActor(WorkspaceFitInput input)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    WorkspaceFitResult result{input.observedFrames, {}};
    std::map<QUuid, WorkspaceObservedFrame>& observed = result.observedFrames;
    std::map<QUuid, WorkspaceRect> tiles = input.tileFrames;
    WorkspaceSizeTable learned;
    int exponent = 0;
    const std::size_t passLimit = (std::max<std::size_t>(input.arranged.size(), 1) + 1) * 6;

    // Moves one window after its re-validation; false, with the one failure text, when either
    // fails.
    const auto place = [&](const WorkspaceApplyAssignment& assignment, const WorkspaceRect& requested) -> Task<bool> {
        std::exception_ptr failure;
        try {
            co_await input.revalidate(assignment.window);
            const std::function<Task<void>(WorkspaceWindowID)> revalidate = input.revalidate;
            const WorkspaceWindowID window = assignment.window;
            const WorkspaceCheckpoint checkpoint = [revalidate, window] { return revalidate(window); };
            const WorkspaceRect placed = co_await windowAccess_->placeWindow(window, requested, checkpoint);
            observed[assignment.member.memberID] = placed;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            observed[assignment.member.memberID] = failure;
            result.fitFailures.push_back(arrangingStoppedLine(assignment.window.application, failure));
            co_return false;
        }
        co_return true;
    };
    const auto failWith = [&](QString text) {
        result.fitFailures.push_back(std::move(text));
        return std::move(result);
    };

    for (std::size_t pass = 0;; ++pass) {
        if (observationsFit(input, observed)) {
            co_return std::move(result);
        }
        std::vector<const WorkspaceApplyAssignment*> oversized;
        for (const WorkspaceApplyAssignment& assignment : input.arranged) {
            const WorkspaceRect* tile = tileOf(tiles, assignment.member);
            const WorkspaceRect* frame = frameOf(observed, assignment.member.memberID);
            if (tile && frame && isOversized(*frame, *tile)) {
                oversized.push_back(&assignment);
            }
        }
        logInfo(lcWorkspaceApply(), "fit pass=%1 oversized=%2", pass, oversized.size());
        for (const WorkspaceApplyAssignment* assignment : oversized) {
            const WorkspaceRect tile = flipped(*tileOf(tiles, assignment->member), input.primaryDisplayHeight);
            const WorkspaceRect request = WorkspaceScreenFitting::compensatedRequest(
                exponent, Requested{tile}, Actual{*frameOf(observed, assignment->member.memberID)});
            const bool placed = co_await place(*assignment, request);
            if (!placed) {
                co_return std::move(result);
            }
        }
        if (observationsFit(input, observed)) {
            co_return std::move(result);
        }

        learnMinimumSizes(input, tiles, observed, learned);
        std::map<QUuid, WorkspaceRect> newTiles;
        if (input.root) {
            const WorkspaceSize required = minimumSize(*input.root, learned);
            const WorkspaceSize available = input.visibleFrame.size;
            if (required.width > available.width || required.height > available.height) {
                if (exponent == lastShrinkExponent || oversized.empty()) {
                    const WorkspaceScreenFitting::InsufficientSpace insufficient(required, available);
                    co_return failWith(L10n::localizedDescription(insufficient));
                }
                if (pass + 1 >= passLimit) {
                    break;
                }
                // Ask harder next time, from the same tiles.
                ++exponent;
                continue;
            }
            newTiles = layoutTileFrames(input.root, input.visibleFrame, learned);
        }
        if (newTiles == tiles) {
            co_return failWith(
                localizedText(QStringLiteral("App 没有接受调整后的窗口位置，本次未能消除重叠或屏幕外溢。")));
        }
        for (const WorkspaceApplyAssignment& assignment : input.arranged) {
            const WorkspaceRect* newTile = tileOf(newTiles, assignment.member);
            const WorkspaceRect* oldTile = tileOf(tiles, assignment.member);
            const WorkspaceRect* frame = frameOf(observed, assignment.member.memberID);
            if (!newTile || (oldTile && *oldTile == *newTile) || !frame) {
                continue;
            }
            const WorkspaceRect requested = flipped(*newTile, input.primaryDisplayHeight);
            if (*frame == requested) {
                continue;
            }
            const bool placed = co_await place(assignment, requested);
            if (!placed) {
                co_return std::move(result);
            }
        }
        tiles = std::move(newTiles);
        exponent = 0;
        if (pass + 1 >= passLimit) {
            break;
        }
    }
    if (observationsFit(input, observed)) {
        co_return std::move(result);
    }
    co_return failWith(localizedText(QStringLiteral("App 的实际尺寸仍在变化，本次未能在屏幕范围内完成无重叠排列。")));
}

} // namespace sorvan
