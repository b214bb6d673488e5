/*
 * Builds the sorted list of applications to choose from. candidates gathers bundle URLs,
 * scanApplicationFolders reads each bundle and filters it, and titleOrder returns a permutation of
 * indexes by which the choices are moved into place. A missing service shrinks the result instead
 * of failing: without bundles the list is empty, without folders only the given bundles are
 * considered, and without a workspace file names serve as titles.
 */
#include "session/applications/ApplicationFolderScan.h"

#include "platform/ApplicationBundle.h"
#include "platform/FolderEnumeration.h"
#include "platform/SystemWorkspace.h"

#include <QCollator>
#include <QDir>

#include <algorithm>
#include <set>

namespace sorvan {

namespace {

// The given bundles stay in front of those from the folders. The scan keeps the first bundle of
// each identifier, so this order decides which copy wins.
std::vector<QUrl> candidates(const std::vector<QUrl>& firstBundles, const ApplicationFolderScanServices& services)
{
    std::vector<QUrl> result = firstBundles;
    if (!services.folders)
        return result;
    const std::vector<QUrl> folders{
        QUrl::fromLocalFile(QStringLiteral("/Applications")),
        QUrl::fromLocalFile(QStringLiteral("/System/Applications")),
        QUrl::fromLocalFile(QDir(services.homeDirectory.toLocalFile()).filePath(QStringLiteral("Applications"))),
    };
    for (const QUrl& folder : folders) {
        // A folder that yields no listing is passed over and the remaining ones are still read.
        const auto items = services.folders->contentsOfFolder(folder);
        if (!items)
            continue;
        for (const QUrl& item : *items) {
            // The extension exactly: "Tools.APP" is no candidate.
            if (item.fileName().endsWith(QLatin1String(".app"), Qt::CaseSensitive))
                result.push_back(item);
        }
    }
    return result;
}

// Runs of digits or of anything else.
std::vector<QStringView> chunks(QStringView text)
{
    std::vector<QStringView> result;
    qsizetype start = 0;
    // Runs one step past the last character so that the final run is closed too. "Tool12b" gives
    // "Tool", "12" and "b". An empty text gives no chunks, and no chunk is ever empty, which
    // compareTitles relies on when it calls front().
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || text[i].isDigit() != text[i - 1].isDigit()) {
            // The chunks are views into the caller's text, which must outlive them.
            result.push_back(text.mid(start, i - start));
            start = i;
        }
    }
    return result;
}

// Digits by value, whatever their number (no conversion that could overflow).
int compareNumbers(QStringView a, QStringView b)
{
    // Leading zeros are dropped but one digit is kept, so "007" becomes "7" and "000" becomes "0".
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    // With the zeros gone, the longer run is the larger number: "9" comes before "10". Only runs
    // of equal length are compared character by character.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// As file names are sorted in lists: numbers by value, the rest by the locale's collation.
int compareTitles(const QCollator& collator, const QString& left, const QString& right)
{
    const auto a = chunks(left);
    const auto b = chunks(right);
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // The first pair that differs decides. "File 2" and "File 10" tie on "File " and then
        // compare 2 with 10, so "File 2" comes first. If either chunk is not a number, the pair
        // goes to the collator.
        const bool numbers = a[i].front().isDigit() && b[i].front().isDigit();
        if (const int order = numbers ? compareNumbers(a[i], b[i]) : collator.compare(a[i], b[i]); order != 0)
            return order;
    }
    // All shared chunks tie, so the title with fewer chunks comes first: "Tool" before "Tool2".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

std::vector<WorkspaceApplicationChoice> scanApplicationFolders(const std::vector<QUrl>& firstBundles,
                                                               const ApplicationFolderScanServices& services)
{
    std::vector<WorkspaceApplicationChoice> choices;
    if (!services.bundles)
        return choices;
    std::set<QString> seen;
    for (const QUrl& candidate : candidates(firstBundles, services)) {
        const QString path = candidate.toLocalFile();
        const auto bundle = services.bundles->bundle(path);
        if (!bundle)
            continue;
        const std::optional<QString> identifier = bundle->bundleIdentifier();
        if (!identifier)
            continue;
        if (services.ownBundleIdentifier && *services.ownBundleIdentifier == *identifier)
            continue;
        // Taken before the background test: a background-only bundle hides later copies too.
        if (!seen.insert(*identifier).second)
            continue;
        const auto backgroundOnly = bundle->infoDictionaryValue(QStringLiteral("LSBackgroundOnly"));
        // A bundle without this key is kept.
        if (backgroundOnly && backgroundOnly->boolean() == true)
            continue;
        QString title = services.workspace ? services.workspace->displayName(path) : candidate.fileName();
        // The title may be a plain file name, so the extension is taken out: "Notes.app" becomes
        // "Notes".
        title.remove(QStringLiteral(".app"), Qt::CaseSensitive);
        choices.push_back({WorkspaceApplication{*identifier, title}, candidate});
    }

    std::vector<QString> titles;
    titles.reserve(choices.size());
    for (const WorkspaceApplicationChoice& choice : choices)
        titles.push_back(choice.application.title);
    const std::vector<std::size_t> order = titleOrder(titles);
    std::vector<WorkspaceApplicationChoice> sorted;
    sorted.reserve(choices.size());
    // The order holds each index exactly once, so no choice is moved from twice.
    for (const std::size_t i : order)
        sorted.push_back(std::move(choices[i]));
    return sorted;
}

std::vector<std::size_t> titleOrder(const std::vector<QString>& titles)
{
    // The first collator decides the order; the second is asked only when the first finds two
    // titles equal, as with "notes" and "Notes".
    QCollator byName;
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    QCollator byCase;
    byCase.setCaseSensitivity(Qt::CaseSensitive);
    // The candidate index breaks the last ties: a stable sort without std::stable_sort's
    // deprecated temporary buffer.
    std::vector<std::size_t> order(titles.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Two different indexes never compare as equivalent, because the last step compares the
    // indexes themselves. Titles such as "A07" and "A7", which tie under both collators, therefore
    // keep their given order.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const QString& left = titles[a];
        const QString& right = titles[b];
        if (const int byTitle = compareTitles(byName, left, right); byTitle != 0)
            return byTitle < 0;
        // Titles differing only in case still get an order of their own.
        if (const int byLetterCase = compareTitles(byCase, left, right); byLetterCase != 0)
            return byLetterCase < 0;
        return a < b;
    });
    return order;
}

} // namespace sorvan
