/*
 * Compares and codes captures of what the user is looking at. There are two comparisons:
 * operator== follows the order of the displays, includes the time of observation and compares
 * strings through canonicallyEqual, while isEquivalent ignores order and time and compares strings
 * exactly. Swapping one for the other changes which captures match.
 */
#include "model/WorkspaceMigrationViewpoint.h"

#include "foundation/Unicode.h"
#include "model/WorkspaceCoding.h"

#include <algorithm>
#include <tuple>

namespace sorvan {

WorkspaceMigrationViewpoint::Display WorkspaceMigrationViewpoint::Display::fromJson(const json::Decoder& decoder)
{
    Display display;
    display.displayUUID = decoder.field("displayUUID").string();
    display.currentSpaceID = decoder.field("currentSpaceID").uint64();
    display.currentSpaceUUID = coding::optionalString(decoder, "currentSpaceUUID");
    return display;
}

json::Value WorkspaceMigrationViewpoint::Display::toJson() const
{
    json::Value object = {{"displayUUID", json::string(displayUUID)}, {"currentSpaceID", currentSpaceID}};
    coding::setOptionalString(object, "currentSpaceUUID", currentSpaceUUID);
    return object;
}

bool operator==(const WorkspaceMigrationViewpoint::Display& a, const WorkspaceMigrationViewpoint::Display& b)
{
    return canonicallyEqual(a.displayUUID, b.displayUUID) && a.currentSpaceID == b.currentSpaceID
        && canonicallyEqual(a.currentSpaceUUID, b.currentSpaceUUID);
}

bool WorkspaceMigrationViewpoint::isEquivalent(const WorkspaceMigrationViewpoint& other) const
{
    // The size check also guards the loop below, which indexes both lists by the length of the
    // first.
    if (runtimeSessionID != other.runtimeSessionID
        || frontmostApplicationBundleIdentifier != other.frontmostApplicationBundleIdentifier
        || displays.size() != other.displays.size())
        return false;
    // Taking the list by value means the sort works on a copy, and both viewpoints keep their
    // stored order.
    const auto sortedByDisplay = [](std::vector<Display> list) {
        // The whole display as the key, so that a list naming one display twice still sorts
        // the same way on both sides.
        std::sort(list.begin(), list.end(), [](const Display& a, const Display& b) {
            // An absent currentSpaceUUID sorts before a present one, as std::optional orders them,
            // so displays without one need no special case.
            return std::tie(a.displayUUID, a.currentSpaceID, a.currentSpaceUUID)
                 < std::tie(b.displayUUID, b.currentSpaceID, b.currentSpaceUUID);
        });
        return list;
    };
    const std::vector<Display> mine = sortedByDisplay(displays);
    const std::vector<Display> theirs = sortedByDisplay(other.displays);
    // Once sorted, equal sets line up index by index. (A, 1), (B, 2) against (B, 2), (A, 1)
    // matches, while against (A, 2), (B, 1) it fails at index 0.
    for (std::size_t i = 0; i < mine.size(); ++i) {
        // The fields are compared with the same exact string comparison the sort uses; == on
        // Display would go through canonicallyEqual instead.
        if (mine[i].displayUUID != theirs[i].displayUUID || mine[i].currentSpaceID != theirs[i].currentSpaceID
            || mine[i].currentSpaceUUID != theirs[i].currentSpaceUUID)
            return false;
    }
    return true;
}

WorkspaceMigrationViewpoint WorkspaceMigrationViewpoint::fromJson(const json::Decoder& decoder)
{
    WorkspaceMigrationViewpoint viewpoint;
    viewpoint.runtimeSessionID = decoder.field("runtimeSessionID").uuid();
    viewpoint.displays = coding::decodeList<Display>(decoder.field("displays"));
    viewpoint.frontmostApplicationBundleIdentifier = decoder.field("frontmostApplicationBundleIdentifier").string();
    viewpoint.observedAt = decoder.field("observedAt").date();
    return viewpoint;
}

json::Value WorkspaceMigrationViewpoint::toJson() const
{
    return {{"runtimeSessionID", json::uuid(runtimeSessionID)},
            {"displays", coding::encodeList(displays)},
            {"frontmostApplicationBundleIdentifier", json::string(frontmostApplicationBundleIdentifier)},
            {"observedAt", json::date(observedAt)}};
}

bool operator==(const WorkspaceMigrationViewpoint& a, const WorkspaceMigrationViewpoint& b)
{
    return a.runtimeSessionID == b.runtimeSessionID && a.displays == b.displays
        && canonicallyEqual(a.frontmostApplicationBundleIdentifier, b.frontmostApplicationBundleIdentifier)
        && a.observedAt == b.observedAt;
}

} // namespace sorvan
