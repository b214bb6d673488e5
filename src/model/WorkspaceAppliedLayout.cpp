/*
 * Saves a computed arrangement of frames together with the inputs it was computed from, and
 * decides whether it can be used again. Decoding and encoding go through the shared coding
 * helpers, except for the frames, whose flat array is handled by two local functions. The match
 * compares the inputs first and only then checks the frames themselves.
 */
#include "model/WorkspaceAppliedLayout.h"

#include "foundation/Unicode.h"
#include "model/WorkspaceCoding.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceSceneTarget.h"
#include "model/WorkspaceScreenFitting.h"

#include <algorithm>
#include <set>
#include <utility>

namespace sorvan {

namespace {

// Reads the pairs two elements at a time, so [A, rectA, B, rectB] gives two entries. The even
// count is checked first because the loop reads element i + 1. If a leaf ID appears twice, the
// later rectangle wins.
std::map<QUuid, WorkspaceRect> decodeFrames(const json::Decoder& decoder)
{
    const std::vector<json::Decoder> elements = decoder.elements();
    if (elements.size() % 2 != 0)
        decoder.fail(QStringLiteral("Expected an even number of elements: keys alternating with values."));
    std::map<QUuid, WorkspaceRect> frames;
    for (std::size_t i = 0; i < elements.size(); i += 2)
        frames.insert_or_assign(elements[i].uuid(), coding::decodeRectPair(elements[i + 1]));
    return frames;
}

json::Value encodeFrames(const std::map<QUuid, WorkspaceRect>& frames)
{
    // Holds pointers into the caller's map instead of copies; they stay valid because the map is
    // not changed here.
    std::vector<std::pair<json::Value, const WorkspaceRect*>> entries;
    entries.reserve(frames.size());
    for (const auto& [leafID, frame] : frames)
        entries.emplace_back(json::uuid(leafID), &frame);
    // The map is ordered by QUuid's own comparison, which need not agree with the order of the
    // written texts.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first.template get_ref<const std::string&>()
                                                         < b.first.template get_ref<const std::string&>(); });
    // Starts as an explicit array so that an empty map is written as [] and not as null.
    json::Value array = json::Value::array();
    for (const auto& [key, frame] : entries) {
        array.push_back(key);
        array.push_back(coding::encodeRectPair(*frame));
    }
    return array;
}

} // namespace

std::optional<std::map<QUuid, WorkspaceRect>>
WorkspaceAppliedLayout::matches(const WorkspaceDefinition& definition, const WorkspaceSceneTarget& target) const
{
    if (!(layout == definition.layout) || !(members == definition.members))
        return std::nullopt;
    if (!canonicallyEqual(displayUUID, target.position.displayUUID) || !(visibleFrame == target.visibleFrame))
        return std::nullopt;
    // A set, so members that name the same leaf count as one tile.
    std::set<QUuid> memberTiles;
    for (const WorkspaceMemberDefinition& member : members)
        memberTiles.insert(member.layoutLeafID);
    std::vector<WorkspaceRect> rects;
    rects.reserve(frames.size());
    for (const auto& [leafID, frame] : frames) {
        if (!memberTiles.contains(leafID))
            return std::nullopt;
        rects.push_back(frame);
    }
    // Every frame is known to belong to a member tile by now, and map keys are unique, so equal
    // counts mean the two sets are the same. With tiles A and B but a frame for A only, the loop
    // passes and 1 against 2 fails here.
    if (rects.size() != memberTiles.size() || !WorkspaceScreenFitting::framesFit(rects, visibleFrame))
        return std::nullopt;
    return frames;
}

WorkspaceAppliedLayout WorkspaceAppliedLayout::fromJson(const json::Decoder& decoder)
{
    WorkspaceAppliedLayout applied;
    applied.layout = WorkspaceLayoutDefinition::fromJson(decoder.field("layout"));
    applied.members = coding::decodeList<WorkspaceMemberDefinition>(decoder.field("members"));
    applied.displayUUID = decoder.field("displayUUID").string();
    applied.visibleFrame = coding::decodeRectPair(decoder.field("visibleFrame"));
    applied.frames = decodeFrames(decoder.field("frames"));
    return applied;
}

json::Value WorkspaceAppliedLayout::toJson() const
{
    return {{"layout", layout.toJson()},
            {"members", coding::encodeList(members)},
            {"displayUUID", json::string(displayUUID)},
            {"visibleFrame", coding::encodeRectPair(visibleFrame)},
            {"frames", encodeFrames(frames)}};
}

// Written out by hand because the display UUID is compared with canonicallyEqual, as in matches,
// and not with QString's own operator.
bool operator==(const WorkspaceAppliedLayout& a, const WorkspaceAppliedLayout& b)
{
    return a.layout == b.layout && a.members == b.members && canonicallyEqual(a.displayUUID, b.displayUUID)
        && a.visibleFrame == b.visibleFrame && a.frames == b.frames;
}

} // namespace sorvan
