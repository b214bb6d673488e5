#pragma once

// Pieces of the diagnostic dumps of the live-window identities.

#include "localisation/ArgumentText.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace sorvan {

// The date as a message argument shows it, or "nil" when absent.
inline QString optionalDateText(const std::optional<QDateTime>& date)
{
    return date ? L10n::argumentText(*date) : QStringLiteral("nil");
}

} // namespace sorvan
