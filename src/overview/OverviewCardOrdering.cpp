#include "overview/OverviewCardOrdering.h"

#include "foundation/Unicode.h"
#include "localisation/ArgumentText.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace sorvan {

namespace {

const QChar separator = u'|';

std::u32string scalarValues(const QString& text)
{
    const QString canonical = canonicalForm(text);
    std::u32string scalars;
    scalars.reserve(static_cast<std::size_t>(canonical.size()));
    // toUcs4 turns a lone surrogate into U+FFFD; texts from the system may carry one.
    for (const char32_t scalar : canonical.toUcs4())
        scalars.push_back(scalar);
    return scalars;
}

} // namespace

QString overviewSortKey(const OverviewWorkspaceCard& card)
{
    // Shifted by 2^63 in unsigned arithmetic (no overflow), so that earlier dates, before 1970
    // too, give smaller numbers, which then compare as texts of one width.
    const std::uint64_t shifted = card.createdAt.isValid()
        ? static_cast<std::uint64_t>(card.createdAt.toMSecsSinceEpoch()) + (std::uint64_t{1} << 63)
        : 0;
    return QString::number(shifted).rightJustified(20, u'0') + separator + L10n::argumentText(card.id);
}

QString overviewSortKey(const OverviewApplicationCard& card)
{
    return foldCaseAndDiacritics(card.applicationName) + separator + foldCaseAndDiacritics(card.windowTitle) + separator
        + QString::number(card.process.processIdentifier) + separator + L10n::argumentText(card.id.rawValue);
}

QString overviewSortKey(const OverviewUnavailableApplicationCard& card)
{
    return foldCaseAndDiacritics(card.applicationName) + separator + QString::number(card.process.processIdentifier);
}

QString overviewSortKey(const FinderWindowSnapshot& window)
{
    return QString::asprintf("%020lld", static_cast<long long>(window.sourceWindowID));
}

QString overviewSortKey(const OverviewSourceIssue& issue)
{
    return issue.id();
}

bool overviewKeyPrecedes(const QString& a, const QString& b)
{
    return scalarValues(a) < scalarValues(b);
}

namespace detail {

std::vector<std::size_t> overviewSortOrder(const std::vector<QString>& keys)
{
    // Each key is converted once; the position breaks ties, which keeps the sort stable
    // without std::stable_sort's deprecated temporary buffer.
    std::vector<std::pair<std::u32string, std::size_t>> entries;
    entries.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        entries.emplace_back(scalarValues(keys[i]), i);
    std::ranges::sort(entries);
    std::vector<std::size_t> order;
    order.reserve(entries.size());
    for (const auto& entry : entries)
        order.push_back(entry.second);
    return order;
}

} // namespace detail

} // namespace sorvan
