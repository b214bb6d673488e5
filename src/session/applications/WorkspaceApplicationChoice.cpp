/*
 * Matches a search text against an application's title and bundle identifier by folding both sides
 * alike and looking for a substring.
 */
#include "session/applications/WorkspaceApplicationChoice.h"

#include "foundation/Unicode.h"

namespace sorvan {

bool matchesQuery(const WorkspaceApplicationChoice& choice, const QString& query)
{
    if (query.isEmpty()) {
        return true;
    }
    const QString folded = foldCaseAndDiacritics(query);
    return foldCaseAndDiacritics(choice.application.title).contains(folded)
           || foldCaseAndDiacritics(choice.application.rawValue).contains(folded);
}

} // namespace sorvan
