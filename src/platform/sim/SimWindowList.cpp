#include "platform/sim/SimWindowList.h"

#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimWindowVisibility.h"

namespace sorvan::sim {

using platform::Value;
namespace Key = platform::WindowDescriptionKey;

namespace {

Value describe(const SimDesktopState& state, const SimWindow& window)
{
    QString ownerName;
    for (const SimProcess& process : state.desktop.processes) {
        if (process.pid == window.ownerPID) {
            ownerName = process.name;
        }
    }
    Value::Map description{
        {Key::number, Value::fromSigned(window.number)},
        {Key::ownerPID, Value::fromSigned(window.ownerPID)},
        {Key::layer, Value::fromSigned(window.layer)},
        {Key::bounds, platform::dictionaryFromRect(windowServerBounds(state, window))},
        {Key::isOnscreen, Value::fromBoolean(simWindowIsShown(state.desktop, window))},
        {Key::ownerName, Value::fromText(ownerName)},
        {Key::name, Value::fromText(window.title)},
    };
    const auto edits = state.script.windowDescriptionEdits.find(window.number);
    if (edits != state.script.windowDescriptionEdits.end()) {
        for (const auto& [key, value] : edits->second) {
            if (value) {
                description[key] = *value;
            } else {
                description.erase(key);
            }
        }
    }
    return Value::fromMap(std::move(description));
}

} // namespace

std::optional<Value> SimWindowList::copyWindowInfo(std::uint32_t options, std::uint32_t relativeToWindow)
{
    const auto read = [&](const SimDesktopState& state) -> std::optional<Value> {
        if (state.script.windowList) {
            return state.script.windowList->value;
        }
        Value::Array descriptions;
        for (const SimWindow& window : state.desktop.windows) {
            if ((options & platform::WindowListOption::onScreenOnly) && !simWindowIsShown(state.desktop, window)) {
                continue;
            }
            if ((options & platform::WindowListOption::includingWindow) && window.number != relativeToWindow) {
                continue;
            }
            descriptions.push_back(describe(state, window));
        }
        return Value::fromArray(std::move(descriptions));
    };
    return desktop_->answer(QStringLiteral("CGWindowListCopyWindowInfo"), read);
}

std::optional<Value> SimWindowList::createDescriptionFromArray(const std::vector<std::uint32_t>& windowNumbers)
{
    const auto read = [&](const SimDesktopState& state) -> std::optional<Value> {
        if (state.script.windowDescriptions) {
            return state.script.windowDescriptions->value;
        }
        Value::Array descriptions;
        for (const std::uint32_t number : windowNumbers) {
            for (const SimWindow& window : state.desktop.windows) {
                if (window.number == number) {
                    descriptions.push_back(describe(state, window));
                }
            }
        }
        return Value::fromArray(std::move(descriptions));
    };
    return desktop_->answer(QStringLiteral("CGWindowListCreateDescriptionFromArray"), read);
}

} // namespace sorvan::sim
