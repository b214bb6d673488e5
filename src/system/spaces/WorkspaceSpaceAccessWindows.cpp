/*
 * Asks the window server two opposite questions: which desktops a window is on, and which windows
 * a set of desktops holds. Both take the connection first and pass the raw answer through one
 * strict number check. The first gives a single result or a failure. The second asks desktop by
 * desktop, gathers the answers by window, then fetches descriptions for all those windows at once
 * and makes a candidate from each. There, trouble with one desktop lowers completeness but does
 * not stop the read.
 */
#include "system/spaces/SpaceReadDiagnostics.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include "platform/WindowList.h"

#include <algorithm>

namespace sorvan {

namespace fn = platform::PrivateWindowServerFunctions;
using platform::Value;

namespace {

// Space selection mask, owner and options of the two private reads; what they select inside
// the window server is its own business.
constexpr std::int32_t spaceSelectionMask = 7;
constexpr std::uint32_t anyOwner = 0;
constexpr std::uint32_t listOptions = 7;

// The elements of an array of numbers that all satisfy the check; nothing otherwise.
template <typename Check>
std::optional<std::vector<platform::Number>> numbersWhere(const Value& answer, Check check)
{
    // One bad element rejects the whole array, so a caller cannot mistake a shortened list for a
    // full one. An empty array passes and gives an empty vector, which is different from nothing.
    const Value::Array* elements = answer.array();
    if (!elements) {
        return std::nullopt;
    }
    std::vector<platform::Number> numbers;
    numbers.reserve(elements->size());
    for (const Value& element : *elements) {
        const std::optional<platform::Number> number = element.number();
        if (!number || !check(*number)) {
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    return numbers;
}

} // namespace

WorkspaceSpaceRead<std::set<WorkspaceSpaceID>>
WorkspaceSpaceAccess::readWindowSpaces(std::uint32_t windowID, std::optional<std::int32_t> processIdentifier,
                                       const WorkspaceSpaceReadBatch& batch) const
{
    using Spaces = std::set<WorkspaceSpaceID>;
    SpaceReadDiagnostics diagnostics(*this, L10n::Message(QStringLiteral("读取窗口桌面归属")), batch);
    // Both identifiers are set before the first check that can fail, so that failures made from
    // here on can carry them.
    diagnostics.processIdentifier = processIdentifier;
    diagnostics.windowID = windowID;
    if (!native->spacesForWindows || !native->mainConnection) {
        return diagnostics.failMissingSymbols<Spaces>({fn::mainConnectionIDName, fn::copySpacesForWindowsName});
    }
    const std::int32_t connection = native->mainConnection();
    if (connection == 0) {
        return diagnostics.failNoConnection<Spaces>();
    }
    const std::optional<Value> answer =
        native->spacesForWindows(connection, spaceSelectionMask, Value::fromArray({Value::fromUnsigned(windowID)}));
    if (!answer) {
        return diagnostics.fail<Spaces>(QStringLiteral("SkyLight"),
                                        L10n::Message(QStringLiteral("SLSCopySpacesForWindows 返回 NULL")));
    }
    // Read signed, so zero and values from 2^63 up fail the check, in line with the ID rule of the
    // topology read.
    const auto numbers = numbersWhere(*answer, [](const platform::Number& n) { return n.int64Value() > 0; });
    if (!numbers) {
        return diagnostics.fail<Spaces>(QStringLiteral("SkyLightPayload"),
                                        L10n::Message(QStringLiteral("窗口空间集合包含无效标识")));
    }
    WorkspaceSpaceRead<Spaces> read;
    // An empty answer is a success with an empty set, not a failure. Duplicate IDs collapse in the
    // set.
    read.value = Spaces{};
    for (const platform::Number& number : *numbers) {
        read.value->insert(WorkspaceSpaceID{number.uint64Value()});
    }
    read.batch = batch;
    return read;
}

// Once the functions and the connection are there, the read always returns a snapshot. Null
// answers, bad lists and unreadable descriptions are recorded as diagnostics beside whatever could
// be gathered.
WorkspaceSpaceRead<WorkspaceSpaceCandidateSnapshot>
WorkspaceSpaceAccess::readSpaceWindowCandidates(const std::set<WorkspaceSpaceID>& spaceIDs,
                                                const WorkspaceSpaceReadBatch& batch) const
{
    const SpaceReadDiagnostics diagnostics(*this, L10n::Message(QStringLiteral("按桌面读取窗口候选")), batch);
    if (!native->windowsWithTags || !native->mainConnection) {
        return diagnostics.failMissingSymbols<WorkspaceSpaceCandidateSnapshot>(
            {fn::mainConnectionIDName, fn::copyWindowsWithOptionsAndTagsName});
    }
    const std::int32_t connection = native->mainConnection();
    if (connection == 0) {
        return diagnostics.failNoConnection<WorkspaceSpaceCandidateSnapshot>();
    }

    WorkspaceSpaceRead<WorkspaceSpaceCandidateSnapshot> read;
    read.batch = batch;
    // This turns the answers around, from windows by desktop to desktops by window. If desktop 3
    // gives 10 and 11 and desktop 5 gives 11, the map holds 10 with {3} and 11 with {3, 5}.
    std::map<std::uint32_t, std::set<WorkspaceSpaceID>> spacesByWindow;
    for (const WorkspaceSpaceID& space : spaceIDs) {  // ascending
        // The call receives pointers to both tags, so they are declared inside the loop and start
        // at zero for each desktop; nothing written for one reaches the next.
        std::uint64_t setTags = 0;
        std::uint64_t clearTags = 0;
        const std::optional<Value> answer =
            native->windowsWithTags(connection, anyOwner, Value::fromArray({Value::fromUnsigned(space.rawValue)}),
                                    listOptions, &setTags, &clearTags);
        if (!answer) {
            read.diagnostics.push_back(diagnostics.make(
                QStringLiteral("SkyLight"), L10n::Message(QStringLiteral("SLSCopyWindowsWithOptionsAndTags 返回 NULL")),
                std::nullopt, {space}));
            continue;
        }
        // Window numbers are stored in 32 bits below, so only 1 to 4294967295 may pass. Without
        // the upper bound 4294967297 would be cut down to 1 and name another window.
        const auto numbers = numbersWhere(*answer, [](const platform::Number& n) {
            return n.int64Value() >= 1 && n.uint64Value() < (std::uint64_t{1} << 32);
        });
        if (!numbers) {
            read.diagnostics.push_back(diagnostics.make(QStringLiteral("SkyLightPayload"),
                                                        L10n::Message(QStringLiteral("候选清单包含无效窗口编号")),
                                                        std::nullopt, {space}));
            continue;
        }
        for (const platform::Number& number : *numbers) {
            spacesByWindow[number.uint32Value()].insert(space);
        }
    }

    std::map<std::uint32_t, Value::Map> descriptions;
    // With no windows found there is nothing to describe, and skipping the call avoids a
    // diagnostic about an empty request.
    if (!spacesByWindow.empty()) {
        std::vector<std::uint32_t> windows;
        for (const auto& entry : spacesByWindow) {
            windows.push_back(entry.first);
        }
        const std::optional<Value> answer = system.windowList->createDescriptionFromArray(windows);
        const Value::Array* list = answer ? answer->array() : nullptr;
        // A single element that is not a map makes the whole list unreadable; the descriptions
        // then stay empty, and the candidates are still made below.
        const bool readable =
            list && std::all_of(list->begin(), list->end(), [](const Value& d) { return d.map() != nullptr; });
        if (!readable) {
            read.diagnostics.push_back(diagnostics.make(
                QStringLiteral("CoreGraphics"),
                L10n::Message(QStringLiteral("CGWindowListCreateDescriptionFromArray 返回 NULL 或无法解析"))));
        } else {
            for (const Value& description : *list) {
                const Value* number = description.find(platform::WindowDescriptionKey::number);
                // A description without a number cannot be tied to a window and is passed over
                // without a diagnostic.
                if (number && number->number()) {
                    descriptions[number->number()->uint32Value()] = *description.map();
                }
            }
        }
    }

    WorkspaceSpaceCandidateSnapshot snapshot;
    snapshot.source = fn::copyWindowsWithOptionsAndTagsName;
    // All requested desktops are listed, including those whose query failed, so this is no record
    // of success.
    snapshot.queriedSpaceIDs = {spaceIDs.begin(), spaceIDs.end()};
    snapshot.completeness =
        read.diagnostics.empty() ? WorkspaceSpaceCompleteness::unknown : WorkspaceSpaceCompleteness::partial;
    // The map is sorted, so candidates come out in ascending window number, one per window however
    // many desktops list it.
    for (const auto& entry : spacesByWindow) {
        snapshot.candidates.push_back(makeWindowCandidate(entry.first, descriptions, spacesByWindow));
    }
    read.value = std::move(snapshot);
    return read;
}

} // namespace sorvan
