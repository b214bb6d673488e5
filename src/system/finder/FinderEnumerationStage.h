#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace sorvan {

// The step of a file-manager read at which a failure happened. The raw value is the case name.
enum class FinderEnumerationStage {
    createApplication,
    enumerateBrowserWindows,
    readWindowID,
    readWindowName,
    readWindowTarget,
    readTargetURL,
    readTargetLabelIndex,
    readVirtualLocation,
    readWindowMaximized,
    readWindowResizable,
    readWindowMinimized,
};

inline constexpr std::array<FinderEnumerationStage, 11> allFinderEnumerationStages{
    FinderEnumerationStage::createApplication,    FinderEnumerationStage::enumerateBrowserWindows,
    FinderEnumerationStage::readWindowID,         FinderEnumerationStage::readWindowName,
    FinderEnumerationStage::readWindowTarget,     FinderEnumerationStage::readTargetURL,
    FinderEnumerationStage::readTargetLabelIndex, FinderEnumerationStage::readVirtualLocation,
    FinderEnumerationStage::readWindowMaximized,  FinderEnumerationStage::readWindowResizable,
    FinderEnumerationStage::readWindowMinimized,
};

QString rawValue(FinderEnumerationStage stage);
// Exact, case-sensitive.
std::optional<FinderEnumerationStage> finderEnumerationStage(const QString& rawValue);

// The step's title, in the language in effect now.
QString localizedTitle(FinderEnumerationStage stage);

// The hash of the raw value.
std::size_t hashValue(FinderEnumerationStage stage);

} // namespace sorvan
