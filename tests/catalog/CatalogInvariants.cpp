/*
 * Turns the catalog's tables into text for tests, in two ways. danglingEntries follows the links
 * between the tables in both directions where both sides store one and returns a line for each
 * broken link, so an empty result means these checks found the tables consistent. stateDump writes
 * a line for each entry of the tables and sorts them, so that two catalogs can be compared as
 * strings. Both read the tables without changing them and share the small text helpers at the top.
 */
#include "CatalogInvariants.h"

#include "localisation/ArgumentText.h"

#include <algorithm>

namespace sorvan::test {

namespace {

std::string text(const QString& value)
{
    return value.toStdString();
}

std::string idText(const LiveWindowID& id)
{
    return text(L10n::argumentText(id.rawValue));
}

template <class Identity>
std::string optionalText(const std::optional<Identity>& identity)
{
    return identity ? text(argumentText(*identity)) : "nil";
}

// Stale and unavailable carry a reason and are tested first; whatever remains prints as current. A
// new case in the variant therefore needs its own branch here, or it would read as current.
std::string readStateText(const LiveWindowReadState& state)
{
    if (const auto* stale = std::get_if<LiveWindowReadState::Stale>(&state.cases()))
        return "stale(" + text(stale->reason) + ")";
    if (const auto* unavailable = std::get_if<LiveWindowReadState::Unavailable>(&state.cases()))
        return "unavailable(" + text(unavailable->reason) + ")";
    return "current";
}

std::string eligibilityText(const WindowListingEligibility& eligibility)
{
    if (const auto* excluded = std::get_if<WindowListingEligibility::Excluded>(&eligibility.cases()))
        return "excluded(" + text(excluded->reason) + ")";
    if (const auto* unknown = std::get_if<WindowListingEligibility::Unknown>(&eligibility.cases()))
        return "unknown(" + text(unknown->reason) + ")";
    return "eligible";
}

// Fields are written out with labels, so a differing dump shows which one changed. A field missing
// here could change without the dump showing it, so a new field of the window belongs in this line
// too.
std::string windowText(const LiveWindow& w)
{
    return idText(w.id) + (w.kind == LiveWindowKind::finder ? " finder " : " application ") + text(argumentText(w.process))
        + " name=" + text(w.applicationName) + " title=" + text(w.title) + " bounds=" + text(L10n::argumentText(w.bounds))
        + " capabilities=" + std::to_string(w.capabilities.rawValue()) + " read=" + readStateText(w.readState)
        + " listing=" + eligibilityText(w.listingEligibility) + " ax=" + optionalText(w.accessibilityIdentity)
        + " ws=" + optionalText(w.windowServerIdentity) + " minimized=" + text(argumentText(w.minimizedState))
        + " hidden=" + text(argumentText(w.hiddenState)) + " onScreen=" + text(argumentText(w.onScreenState))
        + " observedAt=" + text(L10n::argumentText(w.observedAt));
}

std::string sourceText(const WindowCatalogSourceID& source)
{
    if (const auto* application = std::get_if<WindowCatalogSourceID::Application>(&source.cases()))
        return "application(" + text(argumentText(application->process)) + ")";
    return "finder";
}

std::string stateText(const WindowCatalogSourceState& state)
{
    if (const auto* current = std::get_if<WindowCatalogSourceState::Current>(&state.cases()))
        return "current(" + std::to_string(current->generation) + ")";
    // Any case other than current must be stale; std::get throws if the variant holds something
    // else.
    const auto& stale = std::get<WindowCatalogSourceState::Stale>(state.cases());
    return "stale(" + std::to_string(stale.generation) + ", " + text(stale.failure.message()) + ")";
}

std::string coverageText(const WindowEnumerationCoverage& coverage)
{
    std::vector<std::string> processes;
    for (const LiveProcessIdentity& process : coverage.processes)
        processes.push_back(text(argumentText(process)));
    // Sorted as text so that the order in which the coverage holds its processes does not alter
    // the line.
    std::sort(processes.begin(), processes.end());
    std::string line = "completeness=" + std::to_string(int(coverage.completeness)) + " reason=" + text(coverage.reason);
    for (const std::string& process : processes)
        line += " " + process;
    for (const std::uint64_t space : coverage.spaceIDs)
        line += " space=" + std::to_string(space);
    return line;
}

} // namespace

std::vector<std::string> danglingEntries(const WindowCatalogTables& tables)
{
    std::vector<std::string> found;
    const auto& windows = tables.windowsByID();
    for (const auto& [id, window] : windows) {
        if (window.id != id)
            found.push_back("window stored under another id: " + idText(id));
        // A window may lack either identity, and then there is nothing to look up. When it has
        // one, the index must lead back to this very window: if windows A and B both carry
        // identity X and the index maps X to A, B is reported.
        if (window.accessibilityIdentity) {
            const auto entry = tables.windowByAccessibilityIdentity().find(*window.accessibilityIdentity);
            if (entry == tables.windowByAccessibilityIdentity().end() || entry->second != id)
                found.push_back("accessibility identity of " + idText(id) + " not indexed to it");
        }
        if (window.windowServerIdentity) {
            const auto entry = tables.windowByServerIdentity().find(*window.windowServerIdentity);
            if (entry == tables.windowByServerIdentity().end() || entry->second != id)
                found.push_back("window-server identity of " + idText(id) + " not indexed to it");
        }
        // The index is keyed by identity, so finding a window in it by id means scanning the
        // values. One hit is enough, as a window can be known through several sources.
        const bool reported = std::any_of(tables.windowBySourceIdentity().begin(), tables.windowBySourceIdentity().end(),
                                          [&id](const auto& entry) { return entry.second == id; });
        if (!reported)
            found.push_back("window without a source identity: " + idText(id));
    }
    // The reverse direction catches entries left behind when a window went away or changed its
    // identity. A stored window whose optional is empty compares unequal to the identity as well,
    // so it is reported too.
    for (const auto& [identity, id] : tables.windowByAccessibilityIdentity()) {
        const auto stored = windows.find(id);
        if (stored == windows.end() || stored->second.accessibilityIdentity != identity)
            found.push_back("accessibility index entry " + text(argumentText(identity)) + " → " + idText(id));
    }
    for (const auto& [identity, id] : tables.windowByServerIdentity()) {
        const auto stored = windows.find(id);
        if (stored == windows.end() || stored->second.windowServerIdentity != identity)
            found.push_back("window-server index entry " + text(argumentText(identity)) + " → " + idText(id));
    }
    // Several identities may lead to one window, and no field of the window is compared here, so
    // the check is just that the window still exists.
    for (const auto& [identity, id] : tables.windowBySourceIdentity()) {
        if (!windows.contains(id))
            found.push_back("source identity " + text(argumentText(identity)) + " → " + idText(id));
    }
    // An identity listed under a source must also be registered in the tables; otherwise the set
    // names something that the catalog no longer knows.
    for (const auto& [source, identities] : tables.sourceIdentities()) {
        for (const LiveWindowSourceIdentity& identity : identities) {
            if (!tables.isSourceIdentityRegistered(identity))
                found.push_back("unregistered identity in the set of " + sourceText(source) + ": "
                                + text(argumentText(identity)));
        }
    }
    // The id is stored twice, as the key and inside the record, and both must agree on a window
    // that exists.
    for (const auto& [id, ownership] : tables.ownershipByWindow()) {
        if (!windows.contains(id) || ownership.liveWindowID != id)
            found.push_back("ownership of " + idText(id));
    }
    // A member binding needs an ownership record for the same window that names the same workspace
    // and member. If member M1 leads to a window whose ownership names M2, the binding is
    // reported. The end() test must come first, because the other two read through the iterator.
    for (const auto& [key, id] : tables.windowByMember()) {
        const auto ownership = tables.ownershipByWindow().find(id);
        if (ownership == tables.ownershipByWindow().end() || ownership->second.workspaceID != key.workspaceID
            || ownership->second.memberID != key.memberID)
            found.push_back("member binding → " + idText(id));
    }
    return found;
}

std::string stateDump(const WindowCatalogTables& tables)
{
    std::vector<std::string> lines;
    lines.push_back("latestGeneration " + std::to_string(tables.latestGeneration()));
    for (const auto& [id, window] : tables.windowsByID())
        lines.push_back("window " + windowText(window));
    for (const auto& [identity, id] : tables.windowByAccessibilityIdentity())
        lines.push_back("ax " + text(argumentText(identity)) + " → " + idText(id));
    for (const auto& [identity, id] : tables.windowByServerIdentity())
        lines.push_back("ws " + text(argumentText(identity)) + " → " + idText(id));
    for (const auto& [identity, id] : tables.windowBySourceIdentity())
        lines.push_back("source identity " + text(argumentText(identity)) + " → " + idText(id));
    for (const auto& [source, identities] : tables.sourceIdentities()) {
        // The set gets a line of its own, so an empty set still shows and differs from a source
        // with no set.
        lines.push_back("set of " + sourceText(source));
        for (const LiveWindowSourceIdentity& identity : identities)
            lines.push_back("in set of " + sourceText(source) + ": " + text(argumentText(identity)));
    }
    for (const auto& [source, state] : tables.sourceStates())
        lines.push_back("state of " + sourceText(source) + ": " + stateText(state));
    for (const auto& [source, coverage] : tables.sourceCoverage())
        lines.push_back("coverage of " + sourceText(source) + ": " + coverageText(coverage));
    for (const auto& [id, ownership] : tables.ownershipByWindow())
        lines.push_back("ownership " + text(argumentText(ownership)));
    for (const auto& [key, id] : tables.windowByMember())
        lines.push_back("member " + text(L10n::argumentText(key.workspaceID)) + "/"
                        + text(L10n::argumentText(key.memberID)) + " → " + idText(id));
    // Sorting the finished lines removes the tables' iteration order from the result. It also
    // moves the generation line from the front: lines starting with ax come before
    // latestGeneration, and those starting with member come after it.
    std::sort(lines.begin(), lines.end());
    std::string dump;
    // Each line ends with a newline, the last one included. The generation line is present even
    // for an empty catalog, so the dump is never an empty string.
    for (const std::string& line : lines)
        dump += line + "\n";
    return dump;
}

} // namespace sorvan::test
