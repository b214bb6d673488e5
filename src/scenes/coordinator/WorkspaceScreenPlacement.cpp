/*
 * Describes a screen as a placement whose container is its visible area, with a hint made of its
 * name, hardware numbers and pixel size.
 */
#include "scenes/coordinator/WorkspaceScreenPlacement.h"

#include "foundation/CheckedConversion.h"

namespace sorvan {

WorkspacePlacementDefinition screenPlacement(const platform::Screen& screen, const platform::DisplayServices& displays)
{
    const platform::Value* entry = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
    const std::optional<platform::Number> number = entry ? entry->number() : std::nullopt;
    // Display 0 is used when the screen's description has no number, and the three hardware
    // lookups below then run with it.
    const std::uint32_t display = number ? number->uint32Value() : 0;

    WorkspaceScreenMatchHint hint;
    hint.displayName = screen.localizedName;
    hint.vendorNumber = displays.vendorNumber(display);
    hint.modelNumber = displays.modelNumber(display);
    hint.serialNumber = displays.serialNumber(display);
    // Taken from the full frame, not the visible one, and scaled from points to pixels: 1512
    // points at a factor of 2 give 3024.
    hint.pixelWidth = checkedIntegral<std::int64_t>(screen.frame.width() * screen.backingScaleFactor);
    hint.pixelHeight = checkedIntegral<std::int64_t>(screen.frame.height() * screen.backingScaleFactor);

    WorkspacePlacementDefinition placement;
    placement.containerSize = screen.visibleFrame.size;
    placement.normalizedAnchor = {0, 0};
    placement.screenMatchHint = hint;
    placement.capturedVisibleFrame = screen.visibleFrame;
    return placement;
}

} // namespace sorvan
