// WorkspaceCoordinator: the fit passes that follow the arranging of an applied Scene.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "model/WorkspaceLayoutNodeGeometry.h"
#include "model/WorkspaceScreenFitting.h"
#include "scenes/coordinator/WorkspaceApplyFrames.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace sorvan {

namespace {

// Slack for comparing extents here: against a 400 wide tile, 400.0005 counts as fitting and
// 400.002 as oversized.
constexpr double fitTolerance = 0.001;
// The shrink exponent at which a pass that ends on insufficient space ends the attempt.
constexpr int lastShrinkExponent = 5;

// Null covers two cases: a member with no observation, and one whose observation is a stored
// failure instead of a frame. The pointer leads into the map, so a later write to the same entry
// changes or invalidates what it points to.
const WorkspaceRect* frameOf(const std::map<QUuid, WorkspaceObservedFrame>& observed, const QUuid& memberID)
{
    const auto it = observed.find(memberID);
    return it == observed.end() ? nullptr : std::get_if<WorkspaceRect>(&it->second);
}

// Tiles are keyed by layout leaf, while observations are keyed by member; mixing up the two IDs
// would look like a missing tile.
const WorkspaceRect* tileOf(const std::map<QUuid, WorkspaceRect>& tiles, const WorkspaceMemberDefinition& member)
{
    const auto it = tiles.find(member.layoutLeafID);
    return it == tiles.end() ? nullptr : &it->second;
}

// Every successful observation, of an arranged member or not, inside the visible frame without
// overlaps.
bool observationsFit(const WorkspaceFitInput& input, const std::map<QUuid, WorkspaceObservedFrame>& observed)
{
    // Observed frames are in placement coordinates and the visible frame is not, so each one is
    // flipped before the comparison. Failed observations are left out and therefore cannot make
    // the check fail.
    std::vector<WorkspaceRect> frames;
    frames.reserve(observed.size());
    for (const auto& [memberID, observation] : observed) {
        if (const auto* frame = std::get_if<WorkspaceRect>(&observation)) {
            frames.push_back(flipped(*frame, input.primaryDisplayHeight));
        }
    }
    return WorkspaceScreenFitting::framesFit(frames, input.visibleFrame);
}

// The extents of a window still as they were before the apply first asked it to move. Its
// application has not answered yet (it may apply frames late): such an extent is no size the
// window insists on, so it is neither shrunk nor learned from.
struct Unanswered {
    bool width = false;
    bool height = false;
};

Unanswered unansweredExtents(const std::map<QUuid, WorkspaceRect>& framesBeforePlacing, const QUuid& memberID,
                             const WorkspaceRect& frame)
{
    // Width and height are judged separately. A window that was 1200 by 800 and is now 900 by 800
    // has answered for its width but not for its height. Without a recorded earlier frame, both
    // extents count as answered.
    const auto before = framesBeforePlacing.find(memberID);
    if (before == framesBeforePlacing.end()) {
        return {};
    }
    return {std::abs(frame.width() - before->second.width()) <= fitTolerance,
            std::abs(frame.height() - before->second.height()) <= fitTolerance};
}

// One answered extent beyond its tile is enough. Only sizes are compared, never origins, so a
// window of the right size in the wrong place is not oversized.
bool isOversized(const WorkspaceRect& observed, const WorkspaceRect& tile, Unanswered unanswered)
{
    return (!unanswered.width && observed.width() > tile.width() + fitTolerance)
        || (!unanswered.height && observed.height() > tile.height() + fitTolerance);
}

// The shrink request of an oversized window (placement coordinates). An unanswered extent is
// asked for its tile's extent again; no extent for less than the tile's saved minimum, unless
// the window is already smaller.
WorkspaceRect shrinkRequest(int exponent, const WorkspaceRect& tile, WorkspaceRect observed, Unanswered unanswered,
                            std::optional<WorkspaceSize> savedMinimum)
{
    // With the observed extent set to the tile's, the compensation below sees no excess in that
    // direction.
    if (unanswered.width) {
        observed.size.width = tile.width();
    }
    if (unanswered.height) {
        observed.size.height = tile.height();
    }
    WorkspaceRect request = WorkspaceScreenFitting::compensatedRequest(exponent, Requested{tile}, Actual{observed});
    // The floor is the smaller of the saved minimum and the observed extent. With a saved width of
    // 500 and a computed request of 450, a window observed at 700 is asked for 500, and one
    // observed at 480 is asked for 480. For an unanswered extent, the observed value is by now the
    // tile's, so the floor never exceeds the tile.
    if (savedMinimum) {
        request.size.width = std::max(request.width(), std::min(savedMinimum->width, observed.width()));
        request.size.height = std::max(request.height(), std::min(savedMinimum->height, observed.height()));
    }
    return request;
}

std::optional<WorkspaceSize> savedMinimumOf(const WorkspaceFitInput& input, const QUuid& layoutLeafID)
{
    for (const WorkspaceMinimumSizeDefinition& minimum : input.savedMinimumSizes) {
        if (minimum.layoutLeafID == layoutLeafID) {
            return WorkspaceSize{minimum.width, minimum.height};
        }
    }
    // With no saved minimum for the leaf, shrinkRequest applies no floor.
    return std::nullopt;
}

// What the windows kept teaches about their tiles: an extent the window kept beyond its tile is
// the tile's minimum from now on; one it gave up below the minimum ends that minimum. An
// unanswered extent teaches nothing.
void learnMinimumSizes(const WorkspaceFitInput& input, const std::map<QUuid, WorkspaceRect>& tiles,
                       const std::map<QUuid, WorkspaceObservedFrame>& observed,
                       const std::map<QUuid, WorkspaceRect>& framesBeforePlacing, WorkspaceSizeTable& learned)
{
    // Traced for one extent: a tile of 400 and a window at 520 teach 520. If the next tile is 520
    // and the window stays there, 520 is kept. If a later tile is 600 and the window is seen at
    // 500, the value falls back to 0, because the window has shown it can go below 520.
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
            // A window whose last observation failed keeps whatever was learned about it before.
            continue;
        }
        const Unanswered unanswered = unansweredExtents(framesBeforePlacing, assignment.member.memberID, *frame);
        const auto known = learned.find(assignment.member.layoutLeafID);
        WorkspaceSize size = known == learned.end() ? WorkspaceSize{} : known->second;
        if (!unanswered.width) {
            learnExtent(frame->width(), tile->width(), size.width);
        }
        if (!unanswered.height) {
            learnExtent(frame->height(), tile->height(), size.height);
        }
        learned[assignment.member.layoutLeafID] = size;
    }
}

} // namespace

Task<WorkspaceFitResult> WorkspaceCoordinator::fitPasses(WorkspaceFitInput input)
{
    // The lambda is mutable because the input is moved out of its capture, so this body can be run
    // only once.
    auto body = [self = shared_from_this(), input = std::move(input)]() mutable {
        return self->fitPassesOnMainActor(std::move(input));
    };
    return mainActor_.run(std::move(body));
}

// Each pass shrinks the oversized windows, learns minimum sizes from what they kept, lays out new
// tiles from those and moves windows onto them. It ends once the observations fit, or with an
// entry in fitFailures when a placement fails, space is insufficient, the tiles stop changing or
// the pass limit is reached. Cancellation is the exception: it is thrown, not reported in the
// result.
Task<WorkspaceFitResult> WorkspaceCoordinator::fitPassesOnMainActor(WorkspaceFitInput input)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    // The references below point into this result, so every return path hands back the latest
    // frames and tiles without copying them over.
    WorkspaceFitResult result{input.observedFrames, {}, input.tileFrames};
    std::map<QUuid, WorkspaceObservedFrame>& observed = result.observedFrames;
    std::map<QUuid, WorkspaceRect>& tiles = result.tileFrames;
    std::map<QUuid, WorkspaceRect> framesBeforePlacing = input.framesBeforePlacing;
    WorkspaceSizeTable learned;
    int exponent = 0;
    // Three arranged windows give (3 + 1) * 6 = 24 passes, and none gives 12. Exponents 0 to 5 on
    // unchanged tiles use six passes, so 24 leaves room for four such runs.
    const std::size_t passLimit = (std::max<std::size_t>(input.arranged.size(), 1) + 1) * 6;

    // Moves one window after its re-validation; false, with the one failure text, when either
    // fails.
    const auto place = [&](const WorkspaceApplyAssignment& assignment, const WorkspaceRect& requested) -> Task<bool> {
        if (const WorkspaceRect* before = frameOf(observed, assignment.member.memberID)) {
            // try_emplace keeps the first frame on record. Overwriting it at each request would
            // make a window that refuses to shrink further look unanswered, and its real minimum
            // would never be learned.
            framesBeforePlacing.try_emplace(assignment.member.memberID, *before);
        }
        std::exception_ptr failure;
        try {
            co_await input.revalidate(assignment.window);
            // The checkpoint holds its own copies, so it does not depend on the variables of this
            // coroutine.
            const std::function<Task<void>(WorkspaceWindowID)> revalidate = input.revalidate;
            const WorkspaceWindowID window = assignment.window;
            const WorkspaceCheckpoint checkpoint = [revalidate, window] { return revalidate(window); };
            const WorkspaceRect placed = co_await windowAccess_->placeWindow(window, requested, checkpoint);
            observed[assignment.member.memberID] = placed;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // A stop is no window's failure: it ends the apply.
            if (isCancellation(failure))
                std::rethrow_exception(failure);
            // The failure replaces the last known frame, so frameOf and observationsFit no longer
            // see this window.
            observed[assignment.member.memberID] = failure;
            result.fitFailures.push_back(arrangingStoppedLine(assignment.window.application, failure));
            co_return false;
        }
        co_return true;
    };
    // Moves the result out, which also empties what observed and tiles refer to; callers must
    // return its value at once.
    const auto failWith = [&](QString text) {
        result.fitFailures.push_back(std::move(text));
        return std::move(result);
    };

    for (std::size_t pass = 0;; ++pass) {
        if (observationsFit(input, observed)) {
            co_return std::move(result);
        }
        // Collected before any window moves. Each entry had both a tile and a frame, which is why
        // the loop below dereferences both lookups without a test.
        std::vector<const WorkspaceApplyAssignment*> oversized;
        for (const WorkspaceApplyAssignment& assignment : input.arranged) {
            const WorkspaceRect* tile = tileOf(tiles, assignment.member);
            const WorkspaceRect* frame = frameOf(observed, assignment.member.memberID);
            if (tile && frame
                && isOversized(*frame, *tile,
                               unansweredExtents(framesBeforePlacing, assignment.member.memberID, *frame))) {
                oversized.push_back(&assignment);
            }
        }
        logInfo(lcWorkspaceApply(), "fit pass=%1 oversized=%2", pass, oversized.size());
        for (const WorkspaceApplyAssignment* assignment : oversized) {
            const QUuid& memberID = assignment->member.memberID;
            const WorkspaceRect tile = flipped(*tileOf(tiles, assignment->member), input.primaryDisplayHeight);
            const WorkspaceRect frame = *frameOf(observed, memberID);
            const WorkspaceRect request =
                shrinkRequest(exponent, tile, frame, unansweredExtents(framesBeforePlacing, memberID, frame),
                              savedMinimumOf(input, assignment->member.layoutLeafID));
            const bool placed = co_await place(*assignment, request);
            if (!placed) {
                co_return std::move(result);
            }
        }
        // Shrinking alone may have been enough; the tiles then stay as they are.
        if (observationsFit(input, observed)) {
            co_return std::move(result);
        }

        learnMinimumSizes(input, tiles, observed, framesBeforePlacing, learned);
        // Without a root this stays empty, so no window is moved onto a new tile. The tiles become
        // empty too, and by the next pass at the latest the equality test below ends the attempt.
        std::map<QUuid, WorkspaceRect> newTiles;
        if (input.root) {
            const WorkspaceSize required = minimumSize(*input.root, learned);
            const WorkspaceSize available = input.visibleFrame.size;
            if (required.width > available.width || required.height > available.height) {
                // A higher exponent only affects oversized windows, so with none of them another
                // pass would ask for nothing new.
                if (exponent == lastShrinkExponent || oversized.empty()) {
                    const WorkspaceScreenFitting::InsufficientSpace insufficient(required, available);
                    co_return failWith(L10n::localizedDescription(insufficient));
                }
                if (pass + 1 >= passLimit) {
                    break;
                }
                // Ask harder next time, from the same tiles.
                ++exponent;
                // Skips the new layout and the exponent reset at the end of the loop, so the next
                // pass meets the same tiles with the raised exponent.
                continue;
            }
            newTiles = layoutTileFrames(input.root, input.visibleFrame, learned);
        }
        // The same tiles would lead to the same requests, so repeating the pass could not help.
        if (newTiles == tiles) {
            co_return failWith(
                localizedText(QStringLiteral("App 没有接受调整后的窗口位置，本次未能消除重叠或屏幕外溢。")));
        }
        for (const WorkspaceApplyAssignment& assignment : input.arranged) {
            const WorkspaceRect* newTile = tileOf(newTiles, assignment.member);
            const WorkspaceRect* oldTile = tileOf(tiles, assignment.member);
            const WorkspaceRect* frame = frameOf(observed, assignment.member.memberID);
            // A window is left alone if its tile did not change, even when it is not exactly on
            // that tile, and also if it has no tile or no usable frame.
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
        // The exponent was raised against the old tiles; the new ones start again with the mildest
        // request.
        exponent = 0;
        if (pass + 1 >= passLimit) {
            break;
        }
    }
    // The last moves onto new tiles have not been checked yet when the limit ends the loop, so
    // they get one final test.
    if (observationsFit(input, observed)) {
        co_return std::move(result);
    }
    co_return failWith(localizedText(QStringLiteral("App 的实际尺寸仍在变化，本次未能在屏幕范围内完成无重叠排列。")));
}

} // namespace sorvan
