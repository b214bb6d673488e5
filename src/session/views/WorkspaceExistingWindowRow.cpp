/*
 * Builds the rows of the picker's window list and decides which windows may be chosen. A read that
 * failed or found no window becomes a single row without a window; otherwise there is a row per
 * window, in the order read, including those that cannot join. The text of a row and the choosable
 * test use the same three conditions, so a change to one must be made in the other.
 */
#include "session/views/WorkspaceExistingWindowRow.h"

#include "foundation/CheckedConversion.h"
#include "localisation/StringInterpolation.h"

#include <cstdint>

namespace sorvan {

namespace {

// A size the window system reported as not finite or beyond any screen cannot be printed as
// whole points; a question mark says so without inventing a number.
QString wholePoints(double length)
{
    const std::optional<std::int64_t> points = checkedIntegral<std::int64_t>(length);
    return points ? QString::number(*points) : QStringLiteral("?");
}

L10n::Message detailFor(const WorkspaceWindow& window, const WorkspaceWindowIDSet& occupied,
                  const WorkspaceAdmissionRule& admission)
{
    // Tested first: a window already in the Scene says so even if it also has a reason to be
    // unavailable.
    if (occupied.contains(window.id))
        return L10n::message("已放入场景");
    if (window.unavailableReason)
        return L10n::readyText(*window.unavailableReason);
    // No rule admits every application; a rule refuses by returning the text to show.
    if (admission) {
        if (const std::optional<QString> refusal = admission(window.id.application))
            return L10n::readyText(*refusal);
    }
    // A window of 800 by 600 ends in "800×600".
    return L10n::message("可加入 · ", wholePoints(window.bounds.width()), "×", wholePoints(window.bounds.height()));
}

} // namespace

bool isChoosable(const WorkspaceWindow& window, const WorkspaceWindowIDSet& occupied,
                 const WorkspaceAdmissionRule& admission)
{
    if (window.unavailableReason || occupied.contains(window.id))
        return false;
    return !admission || !admission(window.id.application);
}

WorkspaceExistingWindowRow readingRow(const WorkspaceApplication& application)
{
    return {application, std::nullopt, L10n::message("正在读取窗口…")};
}

std::vector<WorkspaceExistingWindowRow> existingWindowRows(const WorkspaceApplication& application,
                                                           const WorkspaceApplicationWindowRead& read,
                                                           const WorkspaceWindowIDSet& occupied,
                                                           const WorkspaceAdmissionRule& admission)
{
    // Before the empty test, since a failed read may hold no windows and would pass for an
    // application without any.
    if (read.failure)
        return {{application, std::nullopt, L10n::readyText(*read.failure)}};
    if (read.windows.empty())
        return {{application, std::nullopt, L10n::message("当前没有普通窗口")}};
    std::vector<WorkspaceExistingWindowRow> rows;
    rows.reserve(read.windows.size());
    for (const WorkspaceWindow& window : read.windows)
        rows.push_back({application, window, detailFor(window, occupied, admission)});
    return rows;
}

} // namespace sorvan
