#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace sorvan {

// The step of a window-preview capture at which a failure happened. The raw value is the
// case name.
enum class WindowPreviewStage {
    loadShareableContent,  // reading the screen-capture service's list of shareable windows
    matchWindowIdentity,   // finding the one listed window that is the requested identity
    captureSingleFrame,    // taking the one-frame image of that window
};

inline constexpr std::array<WindowPreviewStage, 3> allWindowPreviewStages{
    WindowPreviewStage::loadShareableContent,
    WindowPreviewStage::matchWindowIdentity,
    WindowPreviewStage::captureSingleFrame,
};

QString rawValue(WindowPreviewStage stage);
// Exact, case-sensitive.
std::optional<WindowPreviewStage> windowPreviewStage(QStringView rawValue);

// The step's title, in the language in effect now.
QString localizedTitle(WindowPreviewStage stage);

// The hash of the raw value.
std::size_t hashValue(WindowPreviewStage stage);

} // namespace sorvan
