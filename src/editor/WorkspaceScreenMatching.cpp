/*
 * Finds the screen that a saved hint or a display UUID refers to, by walking the screen list and
 * asking the display services about each screen's display number. The results are indexes into the
 * list passed in, so they mean nothing for a list read at another time.
 */
#include "editor/WorkspaceScreenMatching.h"

#include "foundation/CheckedConversion.h"

namespace sorvan {

namespace {

// The window server's number of the screen's display, when its description has one.
std::optional<std::uint32_t> presentDisplayNumber(const platform::Screen& screen)
{
    const platform::Value* entry = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
    const std::optional<platform::Number> number = entry ? entry->number() : std::nullopt;
    return number ? std::optional<std::uint32_t>(number->uint32Value()) : std::nullopt;
}

// The same; 0 when its description has none.
std::uint32_t displayNumber(const platform::Screen& screen)
{
    return presentDisplayNumber(screen).value_or(0);
}

// Empty when the product does not convert. A width of 1440 points at scale 2 gives 2880.
std::optional<std::int64_t> pixels(double points, double scale)
{
    return checkedIntegral<std::int64_t>(points * scale);
}

} // namespace

bool screenMatchesHint(const platform::Screen& screen, const WorkspaceScreenMatchHint& hint,
                       const platform::DisplayServices& displays)
{
    // A usable serial number decides alone: if it or the vendor differs, or the hint has no
    // vendor, the answer is no, without falling back to name and size.
    if (hint.serialNumber && *hint.serialNumber != 0) {
        const std::uint32_t display = displayNumber(screen);
        return displays.serialNumber(display) == *hint.serialNumber && hint.vendorNumber
               && *hint.vendorNumber == displays.vendorNumber(display);
    }
    if (!hint.displayName || screen.localizedName != *hint.displayName) {
        return false;
    }
    const std::optional<std::int64_t> width = pixels(screen.frame.width(), screen.backingScaleFactor);
    const std::optional<std::int64_t> height = pixels(screen.frame.height(), screen.backingScaleFactor);
    // Both sizes must exist before they are compared, since two empty optionals would count as
    // equal.
    return width && height && hint.pixelWidth == width && hint.pixelHeight == height;
}

std::optional<std::int64_t> firstScreenMatchingHint(const std::vector<platform::Screen>& screens,
                                                    const WorkspaceScreenMatchHint& hint,
                                                    const platform::DisplayServices& displays)
{
    // With two screens that fit equally well, the earlier one wins.
    for (std::size_t index = 0; index < screens.size(); ++index) {
        if (screenMatchesHint(screens[index], hint, displays)) {
            return static_cast<std::int64_t>(index);
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> firstScreenShowingDisplay(const std::vector<platform::Screen>& screens,
                                                      const QString& displayUUID,
                                                      const platform::DisplayServices& displays)
{
    for (std::size_t index = 0; index < screens.size(); ++index) {
        const std::optional<std::uint32_t> display = presentDisplayNumber(screens[index]);
        // A screen without a number is not looked up at all, rather than asked about as display 0.
        const std::optional<QString> uuid = display ? displays.uuidString(*display) : std::nullopt;
        if (uuid && *uuid == displayUUID) {
            return static_cast<std::int64_t>(index);
        }
    }
    return std::nullopt;
}

} // namespace sorvan
