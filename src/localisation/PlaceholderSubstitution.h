#pragma once

#include <QString>
#include <QStringList>

namespace sorvan::L10n {

// Replaces each positional placeholder "%N$@" of the template (N decimal, first digit 1-9),
// left to right without overlap, by argument N. A placeholder whose N has no argument,
// including one too large for a 64-bit integer, stays as written. Inserted arguments are
// never scanned again, and other conversions (%@, %d, %1$d) are left alone.
QString substitutePlaceholders(const QString& templateText, const QStringList& arguments);

} // namespace sorvan::L10n
