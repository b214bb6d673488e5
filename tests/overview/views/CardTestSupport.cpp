/*
 * Builds the card values and platform fakes that let overview card tests run without real windows,
 * screens or icons. The free functions work in two steps: first a window snapshot or application
 * card with fixed identities, then the wrapper around it with its actions enabled. The fakes
 * answer from plain containers that a test may change, and CardWorld fills the screens and
 * displays and hands all the fakes to the card services, with the loop's clock and executor. The
 * loop is only borrowed, so it has to outlive those services.
 */
#include "CardTestSupport.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

namespace sorvan::test {

FinderWindowSnapshot finderSnapshot(std::int64_t sourceWindowID, const QString& name,
                                    std::optional<WorkspaceRect> mappedBounds)
{
    FinderWindowSnapshot window{
        .sourceWindowID = sourceWindowID,
        .name = FinderMetadataState<QString>::available(name),
        .location = FinderMetadataState<FinderWindowLocation>::available(
            {QStringLiteral("file:///Users/a/Downloads/"), QStringLiteral("Downloads")}),
        .tagColor = FinderMetadataState<std::optional<FinderTagColor>>::available(std::nullopt),
        .cgWindowMapping = FinderCGWindowMappingState::NotEvaluated{},
        .virtualLocation = std::nullopt,
        .minimized = std::nullopt,
        .maximized = std::nullopt,
        .resizable = std::nullopt,
    };
    // Every mapped snapshot gets the same window ID and owner, so two of them in one test point at
    // the same window-server window. The bounds pass through unchanged, with no flip of the
    // vertical axis.
    if (mappedBounds) {
        WindowServerWindow mapped;
        mapped.cgWindowID = 70;
        mapped.ownerPID = 300;
        mapped.bounds =
            WindowServerBounds{mappedBounds->minX(), mappedBounds->minY(), mappedBounds->width(), mappedBounds->height()};
        window.cgWindowMapping = FinderCGWindowMappingState::Mapped{mapped};
    }
    return window;
}

FinderOverviewCard finderCardOf(FinderWindowSnapshot window)
{
    return FinderOverviewCard{
        .window = std::move(window),
        .location = {},
        .controlIsAvailable = true,
        .isOpening = false,
        .isClosing = false,
        .isLayingOut = false,
        .layoutAction = OverviewCardActionState::enabled(),
        .layoutFailure = std::nullopt,
    };
}

// Only the number tells two windows apart by identity: it goes into the UUID, the accessibility
// token and the window-server ID, while the process and its launch date are fixed. Number 7 gives
// a UUID ending in 000000000007. It must not be negative, since a minus sign makes the UUID text
// invalid and the id null.
OverviewApplicationCard mailWindow(int number, const QString& title, WorkspaceRect bounds)
{
    const LiveProcessIdentity process{QStringLiteral("com.apple.mail"), 42,
                                      QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc())};
    return OverviewApplicationCard{
        .id = LiveWindowID{QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')))},
        .applicationName = QStringLiteral("邮件"),
        .windowTitle = title,
        .process = process,
        .readState = LiveWindowReadState::current(),
        .accessibilityIdentity = AccessibilityWindowIdentity{process, AccessibilityWindowToken{number}},
        .windowServerIdentity = WindowServerWindowIdentity{42, static_cast<std::uint32_t>(number), process.launchDate},
        .capabilities = {LiveWindowCapabilities::raise, LiveWindowCapabilities::close},
        .bounds = bounds,
    };
}

ApplicationOverviewCard applicationCardOf(OverviewApplicationCard card)
{
    return ApplicationOverviewCard{
        .card = std::move(card),
        .location = {},
        .raiseAction = OverviewCardActionState::enabled(),
        .closeAction = OverviewCardActionState::enabled(),
        .layoutAction = OverviewCardActionState::enabled(),
        .layoutFailure = std::nullopt,
        .failure = std::nullopt,
    };
}

// With the origin at the bottom left, the Dock raises minY and the height loses both bars, 60 + 25
// = 85. A 1440 × 900 frame at the origin is visible from y 60 to 875.
platform::Screen FakeScreens::screen(std::uint32_t number, const WorkspaceRect& frame)
{
    platform::Value::Map description;
    description.emplace(platform::ScreenDeviceKey::screenNumber, platform::Value::fromUnsigned(number));
    return platform::Screen{
        .frame = frame,
        .visibleFrame = WorkspaceRect(frame.minX(), frame.minY() + 60, frame.width(), frame.height() - 85),
        .deviceDescription = platform::Value::fromMap(std::move(description)),
        .localizedName = QStringLiteral("Display %1").arg(number),
        .backingScaleFactor = 2,
    };
}

std::vector<std::uint32_t> FakeDisplays::activeDisplays() const
{
    std::vector<std::uint32_t> numbers;
    for (const auto& entry : displays)
        numbers.push_back(entry.first);
    return numbers;
}

WorkspaceRect FakeDisplays::bounds(std::uint32_t display) const
{
    const auto found = displays.find(display);
    // A number that isn't in the map yields a default rectangle, not an error.
    return found == displays.end() ? WorkspaceRect() : found->second;
}

std::optional<platform::ScreenCaptureImage> FakeIcons::icon(const QString& bundleIdentifier, int side) const
{
    const auto colour = colours.find(bundleIdentifier);
    // Sizes below 1 stop here because QImage would be null and could not be painted on.
    if (colour == colours.end() || side <= 0)
        return std::nullopt;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour->second);
        painter.drawRoundedRect(QRectF(0, 0, side, side), side * 0.22, side * 0.22);
        QFont font;
        // For side 1 the half rounds down to 0, which QFont rejects as a pixel size.
        font.setPixelSize(std::max(1, side / 2));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QString name = bundleIdentifier.section(QLatin1Char('.'), -1);
        painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, name.left(1).toUpper());
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int y = 0; y < side; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        // Row y starts at y * side in the packed result: with side 32, row 2 begins at index 64.
        std::copy(line, line + side, pixels.begin() + static_cast<std::ptrdiff_t>(y) * side);
    }
    return platform::ScreenCaptureImage(side, side, std::move(pixels));
}

CardWorld::CardWorld(VirtualLoop& loop)
{
    // Display 2 lies right of the main display, its top aligned with the main one's.
    displays->displays = {{1, WorkspaceRect(0, 0, 1440, 900)}, {2, WorkspaceRect(1440, 0, 1920, 1080)}};
    // The same arrangement with the y axis pointing up: y becomes 900 - (y + height), so display 2
    // gets 900 - (0 + 1080) = -180 and its top edge meets the main one's at 900. Both lists have
    // to change together.
    screens->list = {FakeScreens::screen(1, WorkspaceRect(0, 0, 1440, 900)),
                     FakeScreens::screen(2, WorkspaceRect(1440, -180, 1920, 1080))};
    // Points at the loop's clock with an empty owner, so it neither deletes the clock nor keeps it
    // alive.
    const std::shared_ptr<Clock> clock(std::shared_ptr<Clock>(), &loop.clock());
    services = OverviewCardServices{
        .screens = screens,
        .displays = displays,
        .icons = icons,
        .picker = WindowLayoutPickerServices{.clock = clock, .mainExecutor = loop.executor(), .displayArea = nullptr},
    };
}

} // namespace sorvan::test
