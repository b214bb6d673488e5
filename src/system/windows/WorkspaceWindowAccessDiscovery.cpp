/*
 * Finds windows of one process that the caller's elements do not cover, by trying remote element
 * identifiers in ascending order. A call reads the window server's list once, derives the window
 * numbers worth looking for, asks first at the identifiers where windows were found earlier, and
 * then walks on from the stored position within a time budget. remoteSearches_ keeps that position
 * and remoteElementsFound_ the identifiers already passed, so the two belong together between
 * calls. A failed read shortens the result instead of raising an error.
 */
#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/Log.h"
#include "platform/PrivateWindowServerFunctions.h"
#include "platform/WindowList.h"
#include "system/windows/WorkspaceSpaceDiagnosticText.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowTiming.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>
#include <utility>

namespace sorvan {

using platform::AccessibilityElement;
using platform::Value;
namespace AXErrorCode = platform::AXErrorCode;

namespace {

QString numbersText(const std::set<std::uint32_t>& numbers)
{
    QStringList texts;
    for (const std::uint32_t number : numbers) {
        texts << QString::number(number);
    }
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The map is ordered by code, so three of -25204 and one of 0 read "[-25204: 3, 0: 1]"; an empty
// tally reads "[:]".
QString tallyText(const std::map<std::int64_t, int>& tally)
{
    QStringList texts;
    for (const auto& [code, count] : tally) {
        texts << QStringLiteral("%1: %2").arg(code).arg(count);
    }
    return QLatin1Char('[') + (texts.isEmpty() ? QStringLiteral(":") : texts.join(QStringLiteral(", ")))
        + QLatin1Char(']');
}

void countCodes(const std::vector<WorkspaceSpaceDiagnostic>& diagnostics, std::map<std::int64_t, int>& tally)
{
    for (const WorkspaceSpaceDiagnostic& diagnostic : diagnostics) {
        // A diagnostic without a code leaves no trace in the tally.
        if (diagnostic.code) {
            ++tally[*diagnostic.code];
        }
    }
}

// A number of a window description, when the key holds one.
std::optional<platform::Number> numberOf(const Value& description, const QString& key)
{
    const Value* value = description.find(key);
    return value ? value->number() : std::nullopt;
}

// A remote element that turned out to be a window of the process.
struct RemoteProbe {
    std::uint32_t windowNumber = 0;
    // Kept as read: the probe accepts any role text, and its callers compare it with the window
    // role.
    QString role;
};

// Checks in a fixed order, each failure ending the probe: the element's window number must verify
// for the process and be a candidate, its role must be text, and the window must still be present
// under the same owner. With the number first, an element of a window nobody looks for costs no
// role read. Failures of the first two steps go to the tally, those of the last do not.
std::optional<RemoteProbe> probeRemoteElement(const WorkspaceWindowAccessEnvironment& environment,
                                              const AccessibilityElement& element, const WorkspaceWindowID& processKey,
                                              const std::set<std::uint32_t>& candidates,
                                              const WorkspaceSpaceReadBatch& batch, std::map<std::int64_t, int>& tally)
{
    // Set before the element is asked anything, so that a process that does not answer cannot hold
    // up the walk for the default timeout.
    element->setMessagingTimeout(WorkspaceWindowTiming::remoteProbeMessagingTimeout);
    const WorkspaceSpaceRead<std::uint32_t> number =
        environment.spaceAccess.verifyAccessibilityWindow(element, processKey.pid, batch);
    if (!number.value || candidates.count(*number.value) == 0) {
        countCodes(number.diagnostics, tally);
        return std::nullopt;
    }
    std::optional<platform::AccessibilityValue> role;
    const platform::AXError result = element->copyAttributeValue(platform::AXAttribute::role, role);
    if (result != AXErrorCode::success || !role) {
        ++tally[result];
        return std::nullopt;
    }
    const QString* roleText = role->text();
    if (!roleText) {
        // Shares the key 0 with a success that brought no value, counted above under its own code.
        ++tally[0];
        return std::nullopt;
    }
    const auto exact = environment.spaceAccess.verifyExactWindow(*number.value, processKey.pid, batch).value;
    // Null both for a failed read and for any other presence than Present, so either rejects the
    // element.
    const auto* present = exact ? std::get_if<WorkspaceSpaceWindowPresence::Present>(&exact->value) : nullptr;
    if (!present || present->ownerPID != processKey.pid) {
        return std::nullopt;
    }
    return RemoteProbe{*number.value, *roleText};
}

// Forgets the remote element of every window the window server no longer lists for its
// process (closed, or its process gone): kept, they would only pile up.
template <class Found>
void forgetUnlistedWindows(Found& found, const Value::Array& descriptions)
{
    // Pairs rather than bare numbers: an entry for window 7 of pid 50 is dropped when the list
    // shows 7 under pid 60 only.
    std::set<std::pair<std::int32_t, std::uint32_t>> listed;
    for (const Value& description : descriptions) {
        const auto owner = numberOf(description, platform::WindowDescriptionKey::ownerPID);
        const auto number = numberOf(description, platform::WindowDescriptionKey::number);
        if (owner && number)
            listed.emplace(owner->int32Value(), number->uint32Value());
    }
    // Goes over every process, not just the one being searched. A process left without entries is
    // erased, and erase then supplies the next iterator, since the old one is no longer valid.
    for (auto process = found.begin(); process != found.end();) {
        const std::int32_t pid = process->first.pid;
        std::erase_if(process->second, [&](const auto& entry) { return !listed.contains({pid, entry.first}); });
        process = process->second.empty() ? found.erase(process) : std::next(process);
    }
}

// The process's windows on a Space of their own that no known element stands for.
std::set<std::uint32_t> discoveryCandidates(const WorkspaceWindowAccessEnvironment& environment,
                                            const WorkspaceWindowID& processKey,
                                            const std::vector<AccessibilityElement>& known,
                                            const Value::Array& descriptions, const WorkspaceSpaceReadBatch& batch)
{
    std::set<std::uint32_t> knownNumbers;
    for (const AccessibilityElement& element : known) {
        // A known element whose number cannot be verified excludes nothing, so its window may
        // still become a candidate.
        if (const auto number = environment.spaceAccess.verifyAccessibilityWindow(element, processKey.pid, batch).value) {
            knownNumbers.insert(*number);
        }
    }
    std::set<std::uint32_t> candidates;
    for (const Value& description : descriptions) {
        const auto owner = numberOf(description, platform::WindowDescriptionKey::ownerPID);
        const auto layer = numberOf(description, platform::WindowDescriptionKey::layer);
        const auto number = numberOf(description, platform::WindowDescriptionKey::number);
        // Layer 0 is the level of normal windows; a description lacking any of the three numbers
        // is passed over too.
        if (!owner || owner->int32Value() != processKey.pid || !layer || layer->int64Value() != 0 || !number) {
            continue;
        }
        const std::uint32_t windowNumber = number->uint32Value();
        if (knownNumbers.count(windowNumber) != 0) {
            continue;
        }
        // Asked last, as it costs one read per window that passed the filters above.
        const auto spaces = environment.spaceAccess.readWindowSpaces(windowNumber, processKey.pid, batch);
        for (const WorkspaceSpaceDiagnostic& diagnostic : spaces.diagnostics) {
            logError(lcWorkspaceControl(), "background discovery %1", diagnosticText(diagnostic));
        }
        // A failed read and an empty answer both leave the window out, so it is not searched for
        // in this call.
        if (spaces.value && !spaces.value->empty()) {
            candidates.insert(windowNumber);
        }
    }
    return candidates;
}

} // namespace

std::vector<AccessibilityElement>
WorkspaceWindowAccess::discoverBackgroundWindows(const WorkspaceWindowID& processKey,
                                                 const std::vector<AccessibilityElement>& known,
                                                 const CancellationProbe& cancelled)
{
    requireOnActor("discoverBackgroundWindows");
    const std::int32_t pid = processKey.pid;
    const WorkspaceSpaceReadBatch batch = newReadBatch(environment_);

    const std::optional<Value> list =
        environment_.spaceAccess.system.windowList->copyWindowInfo(platform::WindowListOption::all);
    const Value::Array* descriptions = list ? list->array() : nullptr;
    // A single entry that is no map rejects the whole list. Taken as it is, a damaged list would
    // make forgetUnlistedWindows drop identifiers of windows that still exist.
    if (!descriptions
        || !std::all_of(descriptions->begin(), descriptions->end(), [](const Value& d) { return d.map() != nullptr; })) {
        logError(lcWorkspaceControl(), "background discovery pid=%1 CGWindowListCopyWindowInfo returned nil", pid);
        return {};
    }
    // Done ahead of the early returns below, so it happens even when this process has nothing to
    // search for.
    forgetUnlistedWindows(remoteElementsFound_, *descriptions);

    const std::set<std::uint32_t> candidates = discoveryCandidates(environment_, processKey, known, *descriptions, batch);
    if (candidates.empty()) {
        // Dropping the progress lets the next candidate be searched for from identifier 0 and
        // without waiting out the interval.
        remoteSearches_.erase(processKey);
        return {};
    }
    const auto& loadErrors = environment_.spaceAccess.native->errors;
    if (const auto missing = loadErrors.find(platform::PrivateWindowServerFunctions::createWithRemoteTokenName);
        missing != loadErrors.end()) {
        logError(lcWorkspaceControl(), "background discovery pid=%1 %2", pid, missing->second);
        return {};
    }

    // Shrinks with each window found, while candidates stays whole for the probes.
    std::set<std::uint32_t> remaining = candidates;
    std::vector<AccessibilityElement> found;
    std::map<std::int64_t, int> tally;
    // A window found before is asked for at its element, one probe each; an element that no
    // longer stands for it is forgotten, and the window searched for again.
    std::map<std::uint32_t, std::uint64_t>& foundAt = remoteElementsFound_[processKey];
    // The lookup above may just have created an empty map for this process; if nothing is added, a
    // later forgetUnlistedWindows removes it.
    for (auto it = foundAt.begin(); it != foundAt.end();) {
        if (remaining.count(it->first) == 0) {
            // Not wanted this time, for instance because a known element stands for the window;
            // the entry is kept unprobed for a later call.
            ++it;
            continue;
        }
        const AccessibilityElement element = environment_.spaceAccess.remoteAccessibilityElement(pid, it->second);
        const std::optional<RemoteProbe> probe =
            element ? probeRemoteElement(environment_, element, processKey, candidates, batch, tally) : std::nullopt;
        // The number must match as well: if the identifier remembered for window 7 now answers for
        // window 9, the entry goes and both stay in the search.
        if (probe && probe->role == platform::AXRole::window && probe->windowNumber == it->first) {
            remaining.erase(it->first);
            found.push_back(element);
            ++it;
        } else {
            it = foundAt.erase(it);
        }
    }
    // Leaves the stored progress untouched, so a later walk resumes where the last one stopped.
    if (remaining.empty()) {
        logInfo(lcWorkspaceControl(), "background discovery pid=%1 found=%2 again at their elements", pid, found.size());
        return found;
    }

    const double start = environment_.clock->uptime();
    const auto previous = remoteSearches_.find(processKey);
    // Counted from the start of the last walk: with an interval of 2 s, a walk begun at 100.0
    // holds back one at 101.5 but not one at 102.0. Windows found again above are returned either
    // way.
    if (previous != remoteSearches_.end() && start - previous->second.lastAttempt < WorkspaceWindowTiming::remoteSearchInterval) {
        return found;
    }
    std::uint64_t n = previous != remoteSearches_.end() ? previous->second.next : 0;
    std::uint64_t next = 0;
    // Each way out sets where the next walk begins. Resumed at 500, a walk that runs out of time
    // with n at 740 stores 740; one that finds its last window at 620 stores 621.
    for (;;) {
        // The budget is checked before each probe, so one probe may run past it.
        if (environment_.clock->uptime() - start >= WorkspaceWindowTiming::remoteSearchBudget || (cancelled && cancelled())) {
            // n has not been probed yet, so the next walk must start with it, not after it.
            next = n;
            break;
        }
        if (const AccessibilityElement element = environment_.spaceAccess.remoteAccessibilityElement(pid, n)) {
            const std::optional<RemoteProbe> probe = probeRemoteElement(environment_, element, processKey, candidates, batch, tally);
            // erase gives 0 for a window already found in this call, so a second element of the
            // same window passes the probe but is not added.
            if (probe && probe->role == platform::AXRole::window && remaining.erase(probe->windowNumber) != 0) {
                found.push_back(element);
                foundAt[probe->windowNumber] = n;
                if (remaining.empty()) {
                    next = n + 1;  // wraps to 0 after the last identifier, as the walk does
                    break;
                }
            }
        }
        // Tested before the increment, so one call does not wrap round and start over; the next
        // walk begins at 0.
        if (n == std::numeric_limits<std::uint64_t>::max()) {
            next = 0;
            break;
        }
        ++n;
    }

    // Stored after a cancelled walk too, which therefore counts towards the interval like a
    // finished one.
    remoteSearches_[processKey] = RemoteSearchProgress{next, start};
    logInfo(lcWorkspaceControl(), "background discovery pid=%1 found=%2 remaining=%3 next=%4 rawAXErrors=%5", pid,
            found.size(), numbersText(remaining), next, tallyText(tally));
    return found;
}

std::size_t WorkspaceWindowAccess::rememberedRemoteElements() const
{
    requireOnActor("rememberedRemoteElements");
    std::size_t count = 0;
    for (const auto& [process, found] : remoteElementsFound_)
        count += found.size();
    return count;
}

std::optional<WorkspaceWindowAccess::RemoteSearchProgress>
WorkspaceWindowAccess::remoteSearch(const WorkspaceWindowID& processKey) const
{
    requireOnActor("remoteSearch");
    const auto it = remoteSearches_.find(processKey);
    return it == remoteSearches_.end() ? std::nullopt : std::optional<RemoteSearchProgress>(it->second);
}

void WorkspaceWindowAccess::setRemoteSearch(const WorkspaceWindowID& processKey,
                                            std::optional<RemoteSearchProgress> progress)
{
    requireOnActor("setRemoteSearch");
    if (progress) {
        remoteSearches_[processKey] = *progress;
    } else {
        // Without progress, the next discovery starts at identifier 0 and need not wait for the
        // interval; remembered elements are not affected.
        remoteSearches_.erase(processKey);
    }
}

} // namespace sorvan
