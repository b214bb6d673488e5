/*
 * Answers display queries from the simulated desktop's state. Each method goes through
 * SimDesktop::answer with the name of the Core Graphics function it stands in for. The methods
 * that ask about one display share readDisplay, which finds the display by id and applies a small
 * reader to it. An id that matches no display yields a fallback instead of an error.
 */
#include "platform/sim/SimDisplayServices.h"

#include "platform/sim/SimDesktop.h"

namespace sorvan::sim {

namespace {

// Returns at the first display with this id, so a duplicate later in the list is not reached.
template <typename Result, typename Read>
Result readDisplay(const SimDesktop& desktop, const QString& function, std::uint32_t id, Result fallback, Read read)
{
    return desktop.answer(function, [&](const SimDesktopState& state) {
        for (const SimDisplay& display : state.desktop.displays) {
            if (display.id == id) {
                // The lambda's two returns must deduce one type, so the value read is converted to
                // the type of the fallback.
                return Result(read(display));
            }
        }
        return fallback;
    });
}

} // namespace

std::vector<std::uint32_t> SimDisplayServices::activeDisplays() const
{
    return desktop_->answer(QStringLiteral("CGGetActiveDisplayList"), [](const SimDesktopState& state) {
        std::vector<std::uint32_t> ids;
        for (const SimDisplay& display : state.desktop.displays) {
            ids.push_back(display.id);
        }
        return ids;
    });
}

WorkspaceRect SimDisplayServices::bounds(std::uint32_t display) const
{
    return readDisplay(*desktop_, QStringLiteral("CGDisplayBounds"), display, WorkspaceRect{},
                       [](const SimDisplay& d) { return d.frame; });
}

std::optional<QString> SimDisplayServices::uuidString(std::uint32_t display) const
{
    // An empty optional stands for an unknown display here; the numeric queries below give 0.
    return readDisplay(*desktop_, QStringLiteral("CGDisplayCreateUUIDFromDisplayID"), display,
                       std::optional<QString>(), [](const SimDisplay& d) { return d.uuid; });
}

std::uint32_t SimDisplayServices::vendorNumber(std::uint32_t display) const
{
    return readDisplay(*desktop_, QStringLiteral("CGDisplayVendorNumber"), display, std::uint32_t{0},
                       [](const SimDisplay& d) { return d.vendorNumber; });
}

std::uint32_t SimDisplayServices::modelNumber(std::uint32_t display) const
{
    return readDisplay(*desktop_, QStringLiteral("CGDisplayModelNumber"), display, std::uint32_t{0},
                       [](const SimDisplay& d) { return d.modelNumber; });
}

std::uint32_t SimDisplayServices::serialNumber(std::uint32_t display) const
{
    return readDisplay(*desktop_, QStringLiteral("CGDisplaySerialNumber"), display, std::uint32_t{0},
                       [](const SimDisplay& d) { return d.serialNumber; });
}

} // namespace sorvan::sim
