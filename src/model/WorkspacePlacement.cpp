#include "model/WorkspacePlacement.h"

#include <array>
#include <utility>

namespace sorvan {

namespace {

constexpr std::array<std::pair<WorkspacePlacement, const char*>, 5> rawValues{{
    {WorkspacePlacement::left, "left"},
    {WorkspacePlacement::right, "right"},
    {WorkspacePlacement::top, "top"},
    {WorkspacePlacement::bottom, "bottom"},
    {WorkspacePlacement::center, "center"},
}};

} // namespace

QString rawValue(WorkspacePlacement placement)
{
    for (const auto& [value, text] : rawValues) {
        if (value == placement)
            return QLatin1String(text);
    }
    return {};
}

std::optional<WorkspacePlacement> workspacePlacement(const QString& rawValue)
{
    for (const auto& [value, text] : rawValues) {
        if (rawValue == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

} // namespace sorvan
