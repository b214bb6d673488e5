/*
 * Answers the two window list queries by building one dictionary per window from the simulated
 * state. Each query first looks for a scripted answer, which replaces the whole list. Otherwise it
 * makes one Describer for the call, picks the windows and collects their descriptions in an array.
 * The test's edits to single windows go in last, on top of the values from the model.
 */
#include "platform/sim/SimWindowList.h"

#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimWindowVisibility.h"

namespace sorvan::sim {

using platform::Value;
namespace Key = platform::WindowDescriptionKey;

namespace {

// Describes windows of one state; what every description shares is looked up once.
class Describer {
public:
    // Keeps a reference to the state, so it must not outlive the read it was made for. The current
    // Spaces are worked out here once and not again for each window.
    explicit Describer(const SimDesktopState& state)
        : state_(state)
        , currentSpaces_(simCurrentSpaces(state.desktop))
    {
    }
    Value operator()(const SimWindow& window) const;
    bool shown(const SimWindow& window) const
    {
        return simWindowIsShown(window, currentSpaces_, simProcessWithPID(state_.desktop, state_.index, window.ownerPID));
    }

private:
    const SimDesktopState& state_;
    std::set<std::uint64_t> currentSpaces_;
};

Value Describer::operator()(const SimWindow& window) const
{
    const SimDesktopState& state = state_;
    // The owner's name is the last process's of the pid.
    const SimDesktopIndex::Positions owners = state.index.processes(state.desktop, window.ownerPID);
    // Without a process for the pid the name is empty text; the key is still present.
    const QString ownerName = owners.empty() ? QString() : state.desktop.processes[owners.back()].name;
    Value::Map description{
        {Key::number, Value::fromSigned(window.number)},
        {Key::ownerPID, Value::fromSigned(window.ownerPID)},
        {Key::layer, Value::fromSigned(window.layer)},
        {Key::bounds, platform::dictionaryFromRect(windowServerBounds(state, window))},
        {Key::isOnscreen, Value::fromBoolean(shown(window))},
        {Key::ownerName, Value::fromText(ownerName)},
        {Key::name, Value::fromText(window.title)},
    };
    // Edits are found by window number and win over the model. An entry with a value replaces or
    // adds its key; an entry without one removes the key, which imitates a description that lacks
    // it.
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
        // A scripted answer is returned as it stands: options, window number and edits play no
        // part.
        if (state.script.windowList) {
            return state.script.windowList->value;
        }
        const Describer describe(state);
        Value::Array descriptions;
        const auto add = [&](const SimWindow& window) {
            // The filter asks the model, not the finished description, so editing the on-screen
            // key does not change which windows are listed.
            if ((options & platform::WindowListOption::onScreenOnly) && !describe.shown(window)) {
                return;
            }
            descriptions.push_back(describe(window));
        };
        if (options & platform::WindowListOption::includingWindow) {
            // Only windows with the given number are listed, still subject to the on-screen
            // filter. An unknown number gives an empty array.
            for (const std::uint32_t position : state.index.numbered(state.desktop, relativeToWindow)) {
                add(state.desktop.windows[position]);
            }
        } else {
            for (const SimWindow& window : state.desktop.windows) {
                add(window);
            }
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
        const Describer describe(state);
        Value::Array descriptions;
        // The result follows the order of the request. Unknown numbers are skipped and repeated
        // ones are described again: asking for 7, 99, 7 with a single window 7 gives two
        // descriptions.
        for (const std::uint32_t number : windowNumbers) {
            for (const std::uint32_t position : state.index.numbered(state.desktop, number)) {
                descriptions.push_back(describe(state.desktop.windows[position]));
            }
        }
        return Value::fromArray(std::move(descriptions));
    };
    return desktop_->answer(QStringLiteral("CGWindowListCreateDescriptionFromArray"), read);
}

} // namespace sorvan::sim
