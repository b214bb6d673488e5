#pragma once

#include "foundation/Hash.h"
#include "overview/OverviewApplicationCard.h"
#include "overview/OverviewSourceIssue.h"
#include "overview/OverviewUnavailableApplicationCard.h"
#include "overview/OverviewWorkspaceCard.h"
#include "system/finder/FinderWindowSnapshot.h"

#include <QString>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sorvan {

// The display order of the drawer's lists. Cards keep their places across refreshes so that
// they do not jump under the user's eyes; what is new is appended in the order of a text key
// per element type, built here. Texts are folded case- and diacritic-insensitively, parts
// joined with "|", identifiers as upper-case UUIDs and process numbers in plain decimal.

// Creation date | identifier: saved with the Scene, so a Scene keeps its place when renamed,
// and the order is the same after a restart. The date as milliseconds since 1970 shifted to
// be unsigned, zero-padded to 20 digits; an invalid date as 0.
QString overviewSortKey(const OverviewWorkspaceCard& card);
// Folded application name | folded title | process number | identifier.
QString overviewSortKey(const OverviewApplicationCard& card);
// Folded application name | process number.
QString overviewSortKey(const OverviewUnavailableApplicationCard& card);
// The window number zero-padded to 20 characters, so that numbers compare in numeric order.
QString overviewSortKey(const FinderWindowSnapshot& window);
// The issue's identifier, unfolded.
QString overviewSortKey(const OverviewSourceIssue& issue);

// Whether key `a` sorts strictly before key `b`: compared by Unicode scalar values of their
// canonical (NFC) forms, without locale; a prefix sorts first.
bool overviewKeyPrecedes(const QString& a, const QString& b);

namespace detail {
// The positions of the keys in ascending key order, equal keys in their original order.
std::vector<std::size_t> overviewSortOrder(const std::vector<QString>& keys);
} // namespace detail

// Sorts the elements stably, ascending by their sort key.
template <typename T>
void sortCards(std::vector<T>& elements)
{
    std::vector<QString> keys;
    keys.reserve(elements.size());
    for (const T& element : elements)
        keys.push_back(overviewSortKey(element));
    const std::vector<std::size_t> order = detail::overviewSortOrder(keys);
    std::vector<T> sorted;
    sorted.reserve(elements.size());
    for (const std::size_t index : order)
        sorted.push_back(std::move(elements[index]));
    elements = std::move(sorted);
}

namespace detail {
// Appends the fresh elements not placed yet, sorted by their key; whether there were any.
template <typename T>
bool appendNewcomers(std::vector<T>& list, std::vector<T>& fresh, const std::vector<bool>& placed)
{
    std::vector<T> newcomers;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (!placed[i])
            newcomers.push_back(std::move(fresh[i]));
    }
    sortCards(newcomers);
    for (T& element : newcomers)
        list.push_back(std::move(element));
    return !newcomers.empty();
}
} // namespace detail

// The fresh list in display order: first, in the previous list's order, the fresh element of
// every identity found in both lists (new content at the old place); then the fresh elements
// whose identity the previous list lacked, sorted by their key. Entries of the previous list
// missing from the fresh one are dropped. A fresh list that repeats an identity, which no
// source produces, keeps its first element of it. The result is always a permutation of the
// fresh list without such repeats.
template <typename T, typename Identity>
    requires std::invocable<Identity&, const T&>
std::vector<T> mergePreservingOrder(const std::vector<T>& previous, std::vector<T> fresh, Identity identity)
{
    using Key = std::decay_t<std::invoke_result_t<Identity&, const T&>>;
    std::unordered_map<Key, std::size_t, Hash> freshIndex;
    freshIndex.reserve(fresh.size());
    // Set for the fresh elements placed already, and for repeats of an earlier identity (dropped).
    std::vector<bool> placed(fresh.size(), false);
    for (std::size_t i = 0; i < fresh.size(); ++i)
        placed[i] = !freshIndex.try_emplace(identity(fresh[i]), i).second;

    std::unordered_set<Key, Hash> previousKeys;
    previousKeys.reserve(previous.size());
    std::vector<T> merged;
    merged.reserve(fresh.size());
    for (const T& element : previous) {
        Key key = identity(element);
        const auto found = freshIndex.find(key);
        // A repeat in the previous list takes its place once.
        if (previousKeys.insert(std::move(key)).second && found != freshIndex.end()) {
            placed[found->second] = true;
            merged.push_back(std::move(fresh[found->second]));
        }
    }

    detail::appendNewcomers(merged, fresh, placed);
    return merged;
}

// mergePreservingOrder of one part of the list, in place: the elements `inPart` selects are
// merged with `fresh` (which holds that part alone, and whose identities occur nowhere else in
// the list); every other element stays as and where it is. The same list as merging the whole
// of it with a fresh list whose other elements are unchanged. Returns whether the list changed.
template <typename T, typename Identity, typename InPart>
    requires std::invocable<Identity&, const T&> && std::predicate<InPart&, const T&>
bool mergePartPreservingOrder(std::vector<T>& list, std::vector<T> fresh, Identity identity, InPart inPart)
{
    using Key = std::decay_t<std::invoke_result_t<Identity&, const T&>>;
    std::unordered_map<Key, std::size_t, Hash> freshIndex;
    freshIndex.reserve(fresh.size());
    std::vector<bool> placed(fresh.size(), false);
    for (std::size_t i = 0; i < fresh.size(); ++i)
        placed[i] = !freshIndex.try_emplace(identity(fresh[i]), i).second;

    bool changed = false;
    std::unordered_set<Key, Hash> partKeys;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (inPart(list[i])) {
            Key key = identity(list[i]);
            const auto found = freshIndex.find(key);
            if (!partKeys.insert(std::move(key)).second || found == freshIndex.end()) {
                changed = true; // gone, or a repeat that took its place already
                continue;
            }
            placed[found->second] = true;
            if (!(list[i] == fresh[found->second])) {
                list[i] = std::move(fresh[found->second]);
                changed = true;
            }
        }
        if (kept != i)
            list[kept] = std::move(list[i]);
        ++kept;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());

    return detail::appendNewcomers(list, fresh, placed) || changed;
}

} // namespace sorvan
