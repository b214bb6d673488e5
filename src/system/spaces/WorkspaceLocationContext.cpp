/*
 * Turns a topology read into a plain value of displays and Spaces and answers location questions
 * from it. fromTopology() names displays through displayKey(), and displayKeyForScreen() builds
 * its keys the same way, so keys from either source can be compared. The questions prefer no
 * answer to a guess: displayForFrame() refuses ties, and showsAnotherDesktopThan() says false
 * unless the reading is verified and both places are found.
 */
#include "system/spaces/WorkspaceLocationContext.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace sorvan {

WorkspaceLocationSpace::Kind WorkspaceLocationSpace::kindOf(const WorkspaceSpaceKind& kind)
{
    if (kind.isUser()) {
        return Kind::desktop;
    }
    return kind.isFullscreen() ? Kind::fullScreen : Kind::other;
}

WorkspaceLocationContext WorkspaceLocationContext::fromTopology(const WorkspaceSpaceTopology& topology,
                                                                std::optional<QString> currentDisplayID,
                                                                bool currentStateIsVerified,
                                                                std::optional<QString> diagnostic)
{
    WorkspaceLocationContext context;
    for (const WorkspaceDisplaySnapshot& snapshot : topology.displays) {
        WorkspaceLocationDisplay display;
        display.id = displayKey(snapshot.uuid, snapshot.id.rawValue);
        display.name = snapshot.name;
        display.frame = snapshot.frame;
        for (const WorkspaceSpaceDescriptor& space : topology.spacesForDisplay(snapshot.id)) {
            display.spaceIDs.push_back(space.id.rawValue);
        }
        // Left unset when the topology names no current Space, which showsAnotherDesktopThan()
        // later treats as not known.
        if (const auto current = topology.currentSpaceForDisplay(snapshot.id)) {
            display.currentSpaceID = current->rawValue;
        }
        context.displays.push_back(std::move(display));
    }
    for (const WorkspaceSpaceDescriptor& space : topology.allSpaces()) {
        // The values are given by position and must follow the field order of
        // WorkspaceLocationSpace: id, kind, uuid, orderIndex.
        context.spaces.push_back(
            {space.id.rawValue, WorkspaceLocationSpace::kindOf(space.kind), space.uuid, space.orderIndex});
    }
    context.currentDisplayID = std::move(currentDisplayID);
    context.currentStateIsVerified = currentStateIsVerified;
    context.diagnostic = std::move(diagnostic);
    return context;
}

QString WorkspaceLocationContext::displayKey(const std::optional<QString>& uuid, std::uint32_t displayNumber)
{
    // Display 3 without a UUID becomes "runtime-display:3".
    return uuid ? *uuid : QStringLiteral("runtime-display:") + QString::number(displayNumber);
}

std::optional<QString> WorkspaceLocationContext::displayKeyForScreen(const std::optional<platform::Screen>& screen,
                                                                     const platform::DisplayServices& displays)
{
    if (!screen) {
        return std::nullopt;
    }
    const platform::Value* number = screen->deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
    if (!number || !number->number()) {
        return std::nullopt;
    }
    // The same number serves to look up the UUID and, if there is none, to form the fallback key.
    const std::uint32_t display = number->number()->uint32Value();
    return displayKey(displays.uuidString(display), display);
}

// Works in two passes: the first collects the overlap areas and the largest of them, the second
// accepts a winner only if no other display comes as close. A 100 by 100 frame split 60 to 40
// gives areas 6000 and 4000, so the first display wins; split evenly it gives 5000 twice and no
// answer.
std::optional<QString> WorkspaceLocationContext::displayForFrame(const WorkspaceRect& frame) const
{
    if (!frame.isFinite() || !(frame.width() > 0) || !(frame.height() > 0)) {
        return std::nullopt;
    }
    struct Overlap {
        const WorkspaceLocationDisplay* display;
        double area;
    };
    std::vector<Overlap> kept;
    double largest = 0;
    for (const WorkspaceLocationDisplay& display : displays) {
        const std::optional<WorkspaceRect> shared = display.frame.intersection(frame);
        // Displays that merely touch the frame's edge share no area and must not take part.
        if (!shared || !(shared->width() > 0) || !(shared->height() > 0)) {
            continue;
        }
        const double area = shared->width() * shared->height();
        if (kept.empty() || area > largest) {
            largest = area;
        }
        kept.push_back({&display, area});
    }
    const WorkspaceLocationDisplay* winner = nullptr;
    for (const Overlap& overlap : kept) {
        // Areas are products of doubles, so near-equal ones count as equal. The largest passes
        // this test itself, which makes a second passer a tie.
        if (std::fabs(overlap.area - largest) < 0.001) {
            if (winner) {
                return std::nullopt;  // a tie is no answer
            }
            winner = overlap.display;
        }
    }
    return winner ? std::optional(winner->id) : std::nullopt;
}

std::vector<WorkspaceLocationSpace> WorkspaceLocationContext::uniqueSpaces() const
{
    std::vector<WorkspaceLocationSpace> unique;
    std::unordered_set<std::uint64_t> seen;
    for (const WorkspaceLocationSpace& space : spaces) {
        // insert() reports true only for a number not seen before, so the first entry wins and the
        // order is kept.
        if (seen.insert(space.id).second) {
            unique.push_back(space);
        }
    }
    return unique;
}

bool WorkspaceLocationContext::showsAnotherDesktopThan(const WorkspaceLocationEvidence& place) const
{
    if (!currentStateIsVerified)
        return false;
    // The saved display is matched against the display key, not against a name or position.
    const auto display = std::ranges::find(displays, place.displayUUID, &WorkspaceLocationDisplay::id);
    if (display == displays.end() || !display->currentSpaceID)
        return false;
    const std::vector<WorkspaceLocationSpace> unique = uniqueSpaces();
    const auto saved = std::ranges::find_if(unique, [&](const WorkspaceLocationSpace& space) {
        // A recorded UUID decides alone, even if the number differs. A place saved as number 5
        // whose UUID now belongs to Space 9 resolves to 9, and 9 is what gets compared with the
        // current Space below.
        return place.spaceUUID ? space.uuid == place.spaceUUID : space.id == place.spaceID;
    });
    return saved != unique.end() && saved->id != *display->currentSpaceID;
}

} // namespace sorvan
