/*
 * Tallies departed windows in two groups, this desktop and another, and words them as one status
 * line; continueFrom must run before a look's add calls, since its reset would wipe them, and
 * noteShown must get the shown line for the next look to extend it.
 */
#include "session/views/WorkspaceSessionMovedOut.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"

#include <algorithm>
#include <vector>

namespace sorvan {

void WorkspaceSessionMovedOut::continueFrom(const QString& shownStatus)
{
    // An empty `shown_` means no line was noted, so an empty status never matches and the tally
    // restarts.
    if (!shown_.isEmpty() && shownStatus == shown_)
        return;
    *this = WorkspaceSessionMovedOut{};
}

void WorkspaceSessionMovedOut::add(const QString& application, std::uint32_t number, bool otherDesktop)
{
    add(otherDesktop ? elsewhere_ : here_, application, number);
}

void WorkspaceSessionMovedOut::add(Windows& windows, const QString& application, std::uint32_t number)
{
    if (!windows.applications.contains(application))
        windows.applications.append(application);
    // Counts every call, while `numbers` skips 0 and repeats: adding 7, 7 and 0 gives a count of 3
    // but only {7}.
    ++windows.count;
    if (number != 0 && std::ranges::find(windows.numbers, number) == windows.numbers.end())
        windows.numbers.push_back(number);
}

QString WorkspaceSessionMovedOut::text() const
{
    const AppLanguage locale = Localization::shared().resolved();
    QStringList sentences;
    // A count of 1 gets wording without a number; 0 adds no sentence.
    if (here_.count == 1)
        sentences.append(L10n::text(L10n::message(L10n::separatedList(here_.applications, locale),
                                          " 的窗口已被移出 Scene，仍在这个桌面上；空出的分区可放入其他窗口。")));
    else if (here_.count > 1)
        sentences.append(L10n::text(L10n::message(L10n::separatedList(here_.applications, locale), " 的 ", here_.count,
                                          " 个窗口已被移出 Scene，仍在这个桌面上；空出的分区可放入其他窗口。")));
    if (elsewhere_.count == 1)
        sentences.append(L10n::text(L10n::message(L10n::separatedList(elsewhere_.applications, locale),
                                          " 的窗口已被移到另一个桌面；空出的分区可放入其他窗口。")));
    else if (elsewhere_.count > 1)
        sentences.append(L10n::text(L10n::message(L10n::separatedList(elsewhere_.applications, locale), " 的 ",
                                          elsewhere_.count, " 个窗口已被移到另一个桌面；空出的分区可放入其他窗口。")));
    // The space appears only when both groups have a sentence.
    return sentences.join(QLatin1Char(' '));
}

} // namespace sorvan
