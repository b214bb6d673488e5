/*
 * Reads a window's position and size from its accessibility element, which lets a move or resize
 * be served without a refresh. The event has to match an observed process and a window registered
 * for it, and that process must still be the one running; otherwise the answer is none and nothing
 * is logged. Once the two attributes have been asked for, each outcome is written as a
 * "read-bounds" record, and only finite values with a positive size become a rectangle.
 */
#include "overview/monitor/WindowNotificationMonitor.h"

#include "platform/Accessibility.h"

#include <algorithm>
#include <cmath>

namespace sorvan {

namespace {

// The shortest text that reads back as the same number, always with a fraction: 100 is
// written "100.0".
QString decimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A text with an exponent is left as it is, since 1e+20 would otherwise turn into "1e+20.0",
    // which is not a number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

// A successful call does not settle what type the value has, so this is checked before a point or
// a size is taken from it.
bool isAccessibilityValue(const std::optional<platform::AccessibilityValue>& value)
{
    return value && value->typeID() == platform::AccessibilityTypeID::axValue;
}

} // namespace

std::optional<WorkspaceRect> WindowNotificationMonitor::readBounds(const WindowNotificationEvent& event)
{
    mainActor_.requireCurrent("WindowNotificationMonitor::readBounds");
    const auto found = observations_.find(event.process.processIdentifier);
    // Compares the whole process, so an event from before a relaunch is not answered with a window
    // of the process that now has the same identifier.
    if (found == observations_.end() || !(found->second->process == event.process) || !event.windowID) {
        return std::nullopt;
    }
    const ProcessObservation& observation = *found->second;
    const auto entry = std::find_if(observation.windows.begin(), observation.windows.end(),
                                    [&](const WindowEntry& w) { return w.id && *w.id == *event.windowID; });
    bool running = false;
    // No running application counts as one without a launch date.
    if (entry == observation.windows.end()
        || runningLaunchDate(event.process.processIdentifier, running) != event.process.launchDate) {
        return std::nullopt;
    }

    std::optional<platform::AccessibilityValue> position;
    std::optional<platform::AccessibilityValue> size;
    const platform::AXError positionResult = entry->element->copyAttributeValue(platform::AXAttribute::position, position);
    const platform::AXError sizeResult = entry->element->copyAttributeValue(platform::AXAttribute::size, size);
    const QString record = QStringLiteral("read-bounds");
    if (positionResult != platform::AXErrorCode::success || sizeResult != platform::AXErrorCode::success
        || !isAccessibilityValue(position) || !isAccessibilityValue(size)) {
        // The position's error goes first: if both reads fail, its code is logged, and the size's
        // code appears only in the detail. If both succeed but a value has the wrong type, the
        // code logged is success.
        const platform::AXError code = positionResult != platform::AXErrorCode::success ? positionResult : sizeResult;
        writeLogRecord(record, observation.process, event.windowID, std::nullopt, code,
                       QStringLiteral("AXPosition=%1; AXSize=%2").arg(positionResult).arg(sizeResult));
        return std::nullopt;
    }
    const std::optional<WorkspacePoint> origin = position->point();
    const std::optional<WorkspaceSize> extent = size->size();
    // The optionals are tested first because the other tests read through them. A window of 0 by
    // 300 is rejected, while a negative origin such as x=-1440 passes, as it is normal on a
    // display left of the main one.
    if (!origin || !extent || !std::isfinite(origin->x) || !std::isfinite(origin->y) || !std::isfinite(extent->width)
        || !std::isfinite(extent->height) || !(extent->width > 0) || !(extent->height > 0)) {
        writeLogRecord(record, observation.process, event.windowID, std::nullopt, std::nullopt,
                       QStringLiteral("invalid AXValue geometry"));
        return std::nullopt;
    }
    writeLogRecord(record, observation.process, event.windowID, std::nullopt, platform::AXErrorCode::success,
                   QStringLiteral("x=%1;y=%2;width=%3;height=%4")
                       .arg(decimalText(origin->x), decimalText(origin->y), decimalText(extent->width),
                            decimalText(extent->height)));
    return WorkspaceRect(*origin, *extent);
}

} // namespace sorvan
