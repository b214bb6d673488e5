#pragma once

#include "system/windows/records/WorkspaceApplication.h"

#include <QString>
#include <QUrl>

namespace sorvan {

// An application that can be added to a Scene or launched: its bundle identifier and display
// name, and where its bundle lies. Lists of choices have no equality on purpose: a list read
// again is news to its observers even when it reads the same.
struct WorkspaceApplicationChoice {
    WorkspaceApplication application;
    QUrl url;
};

// Whether a search text finds the choice: an empty text finds every choice; any other finds
// those whose title, or else whose bundle identifier, contains it, letter case and
// diacritics ignored.
bool matchesQuery(const WorkspaceApplicationChoice& choice, const QString& query);

} // namespace sorvan
