/*
 * Builds two plain results for the rest of the class: a window candidate from data already
 * collected, and the byte token that remoteAccessibilityElement passes to the native table.
 * Neither function queries the system, so both are static and depend on their arguments alone. The
 * constructors store the function table, the window system and the bridge, which the reads and
 * moves share.
 */
#include "system/spaces/WorkspaceSpaceAccess.h"

#include "platform/WindowList.h"

#include <QtEndian>

namespace sorvan {

namespace Key = platform::WindowDescriptionKey;
using platform::Value;

// The window system is copied into both arguments and not moved: their evaluation order is
// unspecified, so a move could leave the bridge with an emptied value.
WorkspaceSpaceAccess::WorkspaceSpaceAccess(std::shared_ptr<const WorkspaceSpaceNativeSymbols> native,
                                           platform::WindowSystem system)
    : WorkspaceSpaceAccess(std::move(native), system, std::make_shared<SorvanSpaceBridge>(system))
{
}

WorkspaceSpaceAccess::WorkspaceSpaceAccess(std::shared_ptr<const WorkspaceSpaceNativeSymbols> native,
                                           platform::WindowSystem system, std::shared_ptr<SorvanSpaceBridge> bridge)
    : native(std::move(native))
    , system(std::move(system))
    , bridge(std::move(bridge))
{
}

// Each field is filled independently, so a missing or wrongly typed entry leaves that field at its
// default and keeps the others.
WorkspaceSpaceWindowCandidate
WorkspaceSpaceAccess::makeWindowCandidate(std::uint32_t windowID,
                                          const std::map<std::uint32_t, Value::Map>& descriptions,
                                          const std::map<std::uint32_t, std::set<WorkspaceSpaceID>>& spacesByWindow)
{
    WorkspaceSpaceWindowCandidate candidate;
    candidate.windowID = windowID;
    if (const auto spaces = spacesByWindow.find(windowID); spaces != spacesByWindow.end()) {
        candidate.returnedForSpaceIDs = {spaces->second.begin(), spaces->second.end()};
    }
    const auto found = descriptions.find(windowID);
    // A window listed for a Space but without a description still yields a candidate, with its
    // number and Spaces alone.
    if (found == descriptions.end()) {
        return candidate;
    }
    const Value::Map& description = found->second;
    const auto entry = [&](const QString& key) -> const Value* {
        const auto it = description.find(key);
        return it == description.end() ? nullptr : &it->second;
    };
    if (const Value* bounds = entry(Key::bounds)) {
        candidate.bounds = platform::rectFromDictionary(*bounds);
    }
    if (const Value* owner = entry(Key::ownerPID); owner && owner->number()) {
        candidate.ownerPID = owner->number()->int32Value();
    }
    if (const Value* layer = entry(Key::layer); layer && layer->number()) {
        candidate.layer = layer->number()->int64Value();
    }
    if (const Value* onScreen = entry(Key::isOnscreen)) {
        candidate.isOnScreen = onScreen->boolean();
    }
    return candidate;
}

// Layout: process at bytes 0 to 3, zeros at 4 to 7, the marker at 8 to 11, the element at 12 to
// 19. Process 258 (0x102) starts the token with 02 01 00 00.
QByteArray WorkspaceSpaceAccess::remoteToken(std::int32_t processIdentifier, std::uint64_t elementIdentifier)
{
    QByteArray token(20, '\0');
    qToLittleEndian<qint32>(processIdentifier, token.data());
    token.replace(8, 4, "ococ", 4);
    qToLittleEndian<quint64>(elementIdentifier, token.data() + 12);
    return token;
}

} // namespace sorvan
