#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

// Shared by the catalog and the migration rules: how a broken rule is reported, and the text
// tests the rules use.
namespace sorvan::validation {

// Throws invalidDocument whose reason is `key` with `arguments`, resolved now in the language
// in effect, and in English for the log.
[[noreturn]] void failInvalid(const QString& key, const QStringList& arguments = {});

// The same for the keys that begin with "Scene %1$@": the Scene's UUID fills %1$@.
[[noreturn]] void failForScene(const QString& key, const QUuid& workspaceID);

// Empty once white space and line breaks are trimmed from both ends.
bool isBlank(const QString& text);

} // namespace sorvan::validation
