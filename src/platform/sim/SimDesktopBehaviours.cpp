/*
 * Spreads the starting behaviours of a desktop over the accessibility, presentation and file
 * manager scripts that the model consults later, keyed by window number or process identifier.
 */
#include "platform/sim/SimDesktopBehaviours.h"

#include "platform/sim/SimDesktop.h"

#include <utility>

namespace sorvan::sim {

namespace {

SimElementScript elementScript(const SimElementRefusals& refusals)
{
    SimElementScript script;
    script.readErrors = refusals.readErrors;
    script.settableErrors = refusals.settableErrors;
    script.writeErrors = refusals.writeErrors;
    script.actionErrors = refusals.actionErrors;
    script.hangs = refusals.hangs;
    return script;
}

} // namespace

void installBehaviours(SimDesktopState& state)
{
    // Taking the behaviours out leaves the desktop's own set empty, so a second call installs
    // nothing.
    const SimDesktopBehaviours behaviours = std::exchange(state.desktop.behaviours, {});
    for (const auto& [number, behaviour] : behaviours.windows) {
        state.accessibility.frames[number] = behaviour.frame;
        state.presentation.windows[number] = behaviour.presentation;
        state.accessibility.closeBehaviours[number] = behaviour.close;
        state.accessibility.windows[number] = elementScript(behaviour.refusals);
        setFrameLag(state, number, behaviour.windowServerLag);
    }
    for (const auto& [pid, behaviour] : behaviours.applications) {
        state.presentation.applications[pid] = behaviour.presentation;
        state.accessibility.applications[pid] = elementScript(behaviour.refusals);
        // Only a refusal is recorded; false does not remove a process already in the set.
        if (behaviour.refusesActivation) {
            state.accessibility.refusedActivations.insert(pid);
        }
    }
    for (const auto& [number, target] : behaviours.browserWindows) {
        // Creates the window's entry when there is none, and otherwise changes only its target.
        state.fileManager.windows[number].target = target;
    }
}

} // namespace sorvan::sim
