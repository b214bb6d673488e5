#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace sorvan::json {

// Paths name a value inside a document the way diagnostics show it:
// "workspaces[3].members[0].memberID"; the root is the empty path.

inline QString childPath(const QString& parent, std::string_view key)
{
    const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    return parent.isEmpty() ? name : parent + QLatin1Char('.') + name;
}

inline QString elementPath(const QString& parent, std::size_t index)
{
    return parent + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

} // namespace sorvan::json
