#pragma once

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace sorvan {

// One window as the window server numbers it. The launch date of the owning process plays
// the same role as LiveProcessIdentity::launchDate: absent and present are different keys.
struct WindowServerWindowIdentity {
    std::int32_t processIdentifier = 0;
    std::uint32_t cgWindowID = 0;
    std::optional<QDateTime> processLaunchDate;

    friend bool operator==(const WindowServerWindowIdentity&, const WindowServerWindowIdentity&) = default;
};

std::size_t hashValue(const WindowServerWindowIdentity& identity);

// `WindowServerWindowIdentity(processIdentifier: 42, cgWindowID: 7, processLaunchDate: …)`.
QString argumentText(const WindowServerWindowIdentity& identity);

} // namespace sorvan
