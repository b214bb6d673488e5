/*
 * Narrows a window list by identity hints or by membership in sets of tokens. Each step copies the
 * windows that pass into a new list, so the input order survives. Matching may return several
 * windows; it leaves the decision between them to the caller.
 */
#include "system/windows/selection/WorkspaceWindowMatching.h"

#include "foundation/Unicode.h"
#include "model/WorkspaceWindowMatch.h"

#include <functional>

namespace sorvan {

namespace {

std::vector<WorkspaceWindow> filtered(const std::vector<WorkspaceWindow>& windows,
                                      const std::function<bool(const WorkspaceWindow&)>& keep)
{
    std::vector<WorkspaceWindow> result;
    for (const WorkspaceWindow& window : windows) {
        if (keep(window))
            result.push_back(window);
    }
    return result;
}

bool hasTitle(const WorkspaceWindow& window, const QString& title)
{
    // Compares the title hint, not the window's display title; a window without a hint never
    // matches.
    return window.windowMatch.title && canonicallyEqual(*window.windowMatch.title, title);
}

} // namespace

std::vector<WorkspaceWindow> matchingWindows(const std::optional<QString>& title,
                                             const std::optional<QString>& documentURL,
                                             const std::vector<WorkspaceWindow>& windows)
{
    if (!documentURL) {
        if (!title)
            return {};
        return filtered(windows, [&](const WorkspaceWindow& window) { return hasTitle(window, *title); });
    }
    // Normalised once here, since every window's own URL is compared with it in the same form.
    const QString document = WorkspaceWindowMatch::normalizedDocumentURL(*documentURL);
    std::vector<WorkspaceWindow> sameDocument = filtered(windows, [&](const WorkspaceWindow& window) {
        const auto& hint = window.windowMatch.documentURL;
        return hint && canonicallyEqual(WorkspaceWindowMatch::normalizedDocumentURL(*hint), document);
    });
    // A single document match stands even if its title differs, so a retitled window is still
    // found.
    if (sameDocument.size() < 2 || !title)
        return sameDocument;
    std::vector<WorkspaceWindow> sameTitle =
        filtered(sameDocument, [&](const WorkspaceWindow& window) { return hasTitle(window, *title); });
    // With three windows on one document, a title naming one returns that one; a title naming two
    // or none returns all three.
    return sameTitle.size() == 1 ? sameTitle : sameDocument;
}

std::vector<WorkspaceWindow> launchedWindowCandidates(const std::vector<WorkspaceWindow>& windows,
                                                      const WorkspaceWindowIDSet& excluding,
                                                      const WorkspaceWindowIDSet& preferringAbsentFrom)
{
    std::vector<WorkspaceWindow> unattached =
        filtered(windows, [&](const WorkspaceWindow& window) { return !excluding.contains(window.id); });
    std::vector<WorkspaceWindow> fresh = filtered(
        unattached, [&](const WorkspaceWindow& window) { return !preferringAbsentFrom.contains(window.id); });
    // Freshness is only a preference: if the one unattached window existed before the launch,
    // fresh is empty and that window is still offered.
    return fresh.empty() ? unattached : fresh;
}

} // namespace sorvan
