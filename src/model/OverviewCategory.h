#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace sorvan {

// The drawer's tabs: the file manager's windows, the other applications' windows and the
// Scenes. The overview loads data, keeps source issues and schedules previews per category;
// the catalog's refresh reports its progress for the first two.
enum class OverviewCategory {
    finder,
    application,
    workspace,
};

// Every category, in the order of the tabs.
inline constexpr std::array<OverviewCategory, 3> allOverviewCategories{
    OverviewCategory::finder, OverviewCategory::application, OverviewCategory::workspace};

// "finder", "application", "workspace".
QString rawValue(OverviewCategory category);
// Exact and case-sensitive, untrimmed: "Finder" and " finder" name no category.
std::optional<OverviewCategory> overviewCategory(const QString& rawValue);

// Hashes the raw value, as every record keyed by a category does.
std::size_t hashValue(OverviewCategory category);

// The tab to show: the remembered selection while it is one of the available categories,
// else the first available one, else none.
std::optional<OverviewCategory> resolvedSelection(std::optional<OverviewCategory> selection,
                                                  std::span<const OverviewCategory> available);

} // namespace sorvan
