#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace sorvan {

// Sorvan saves dates as ISO-8601 internet date-time text in UTC, to the whole second:
// "2024-03-09T14:05:00Z".

// The text of the date's instant in UTC; a fraction of a second is dropped (the second
// shown is the one the instant falls in). Nullopt for an invalid date and for a year
// outside 1 to 9999, which the four-digit form cannot hold.
std::optional<QString> formatIsoDate(const QDateTime& date);

// Reads exactly the form above and nothing else: fractional seconds, an offset other than
// "Z" (even "+00:00"), lower-case "t" or "z" and out-of-range fields are refused. The file
// is only ever written in this form, so other text means it was damaged or edited by hand,
// and guessing what was meant could silently move an instant.
std::optional<QDateTime> parseIsoDate(QStringView text);

} // namespace sorvan
