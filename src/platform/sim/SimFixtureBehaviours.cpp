/*
 * Turns the JSON behaviour objects of a desktop fixture into the structs that steer simulated
 * windows and applications. window() and application() first reject unlisted keys, then read the
 * optional fields, mostly through small decoders shared between them, so an absent key leaves the
 * struct's default in place. The refusal keys are common to both and come from the same object,
 * not a nested one. The checks rely on fail() throwing: the code after a failed check goes on as
 * if the value were good.
 */
#include "platform/sim/SimFixtureBehaviours.h"

#include "foundation/CheckedConversion.h"


#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace sorvan::sim::SimFixtureBehaviours {

namespace {

using json::Decoder;

// Shared by afterReads, afterProbes and busy: 0 passes, while -1 fails at the path of that number.
int count(const Decoder& d)
{
    const std::int32_t value = d.int32();
    if (value < 0) {
        d.fail(QStringLiteral("a count cannot be negative"));
    }
    return value;
}

// "immediate", "never", {"afterReads": n} or {"afterSeconds": s}.
SimWriteTiming timing(const Decoder& d)
{
    if (d.value().is_string()) {
        const QString name = d.string();
        if (name == QStringLiteral("immediate")) {
            return SimWriteTiming::immediate();
        }
        // Tested only to reject strangers: a misspelt "imediate" throws here instead of being
        // taken for never().
        if (name != QStringLiteral("never")) {
            d.fail(QStringLiteral("expected \"immediate\", \"never\", {\"afterReads\": n} or {\"afterSeconds\": s}"));
        }
        return SimWriteTiming::never();
    }
    // Whatever is not afterReads is taken as afterSeconds below, so a key added to this list needs
    // a branch of its own.
    const auto [name, payload] = d.oneKey({"afterReads", "afterSeconds"});
    if (name == QStringLiteral("afterReads")) {
        return SimWriteTiming::afterReads(count(payload));
    }
    return SimWriteTiming::afterTime(seconds(payload));
}

// "immediate", "saveSheet", "disabled", {"afterProbes": n} or {"busy": n}.
SimCloseBehaviour close(const Decoder& d)
{
    if (d.value().is_string()) {
        const QString name = d.string();
        if (name == QStringLiteral("immediate")) {
            return SimCloseBehaviour::immediate();
        }
        if (name == QStringLiteral("saveSheet")) {
            return SimCloseBehaviour::saveSheet();
        }
        if (name != QStringLiteral("disabled")) {
            d.fail(QStringLiteral("expected \"immediate\", \"saveSheet\", \"disabled\", {\"afterProbes\": n} or {\"busy\": n}"));
        }
        return SimCloseBehaviour::disabled();
    }
    const auto [name, payload] = d.oneKey({"afterProbes", "busy"});
    // afterProbes is the fallback of this choice; a third key in the list above would be read as a
    // probe count.
    return name == QStringLiteral("busy") ? SimCloseBehaviour::busy(count(payload))
                                          : SimCloseBehaviour::afterProbes(count(payload));
}

// No sign check: the same decoder serves offsets, shifts and drifts, where {"x": -2, "y": 0} means
// two units towards smaller x.
WorkspacePoint point(const Decoder& d)
{
    return {d.field("x").number(), d.field("y").number()};
}

// Read for a drift rather than a window's real size, so negative numbers pass here too.
WorkspaceSize size(const Decoder& d)
{
    return {d.field("width").number(), d.field("height").number()};
}

// {"AXPosition": -25204, ...}: the error code a call answers; 0 would be success.
std::map<QString, platform::AXError> errors(const Decoder& d)
{
    std::map<QString, platform::AXError> codes;
    for (const auto& [name, code] : d.members()) {
        const platform::AXError value = code.int32();
        // Checked entry by entry, so the error names the call with the bad code, and one bad entry
        // rejects the whole map.
        if (value == platform::AXErrorCode::success) {
            code.fail(QStringLiteral("a refusal needs an error code other than 0"));
        }
        codes[name] = value;
    }
    return codes;
}

// A map that is left out stays as SimElementRefusals starts it; one written as {} becomes an empty
// map.
SimElementRefusals refusals(const Decoder& d)
{
    SimElementRefusals result;
    if (const auto f = d.optionalField("readErrors")) {
        result.readErrors = errors(*f);
    }
    if (const auto f = d.optionalField("settableErrors")) {
        result.settableErrors = errors(*f);
    }
    if (const auto f = d.optionalField("writeErrors")) {
        result.writeErrors = errors(*f);
    }
    if (const auto f = d.optionalField("actionErrors")) {
        result.actionErrors = errors(*f);
    }
    if (const auto f = d.optionalField("hangs")) {
        result.hangs = f->boolean();
    }
    return result;
}

} // namespace

// Rounds to whole nanoseconds: 0.25 becomes 250000000. The upper limit comes from int64, whose
// largest value is about 9.22e18 ns, or 9.22e9 s.
std::chrono::nanoseconds seconds(const Decoder& d)
{
    const double value = d.number();
    const std::optional<std::int64_t> nanoseconds = checkedRoundedIntegral<std::int64_t>(value * 1e9);
    // The sign is tested on the value as read: -1e-10 would round to 0 nanoseconds and slip
    // through a test of the result.
    if (value < 0 || !nanoseconds) {
        d.fail(QStringLiteral("expected a number of seconds from 0 to about 292 years"));
    }
    return std::chrono::nanoseconds(*nanoseconds);
}

SimWindowBehaviour window(const Decoder& d)
{
    // This list has to hold the keys read below and the five that refusals() reads; a key read but
    // not listed makes a fixture that uses it fail.
    requireKnownKeys(d, {"position", "size", "positionOffset", "originShiftOnResize", "originDriftPerRead",
                         "sizeDriftPerRead", "minimize", "raiseMovesFocus", "close", "windowServerLagSeconds",
                         "readErrors", "settableErrors", "writeErrors", "actionErrors", "hangs"}, QStringLiteral("unknown behaviour"));
    SimWindowBehaviour behaviour;
    if (const auto f = d.optionalField("position")) {
        behaviour.frame.position = timing(*f);
    }
    if (const auto f = d.optionalField("size")) {
        behaviour.frame.size = timing(*f);
    }
    if (const auto f = d.optionalField("positionOffset")) {
        behaviour.frame.positionOffset = point(*f);
    }
    if (const auto f = d.optionalField("originShiftOnResize")) {
        behaviour.frame.originShiftOnResize = point(*f);
    }
    if (const auto f = d.optionalField("originDriftPerRead")) {
        behaviour.frame.originDriftPerRead = point(*f);
    }
    if (const auto f = d.optionalField("sizeDriftPerRead")) {
        behaviour.frame.sizeDriftPerRead = size(*f);
    }
    if (const auto f = d.optionalField("minimize")) {
        behaviour.presentation.minimize = timing(*f);
    }
    if (const auto f = d.optionalField("raiseMovesFocus")) {
        behaviour.presentation.raiseMovesFocus = f->boolean();
    }
    if (const auto f = d.optionalField("close")) {
        behaviour.close = close(*f);
    }
    // A bare number of seconds, unlike the timings above, which also take names or a count of
    // reads.
    if (const auto f = d.optionalField("windowServerLagSeconds")) {
        behaviour.windowServerLag = seconds(*f);
    }
    behaviour.refusals = refusals(d);
    return behaviour;
}

// Has its own key list, so a window key such as "minimize" fails here. The activation timing goes
// into presentation, while refusesActivation lies directly on the behaviour.
SimApplicationBehaviour application(const Decoder& d)
{
    requireKnownKeys(d, {"hide", "activation", "refusesActivation", "readErrors", "settableErrors", "writeErrors",
                         "actionErrors", "hangs"}, QStringLiteral("unknown behaviour"));
    SimApplicationBehaviour behaviour;
    if (const auto f = d.optionalField("hide")) {
        behaviour.presentation.hide = timing(*f);
    }
    if (const auto f = d.optionalField("activation")) {
        behaviour.presentation.activation = timing(*f);
    }
    if (const auto f = d.optionalField("refusesActivation")) {
        behaviour.refusesActivation = f->boolean();
    }
    behaviour.refusals = refusals(d);
    return behaviour;
}

// The match is exact, case included. The failure is raised on the key's value, so that its path
// names the stranger. An object without keys passes.
void requireKnownKeys(const Decoder& d, std::initializer_list<std::string_view> known, const QString& reason)
{
    for (const auto& [key, value] : d.members()) {
        const std::string name = key.toStdString();
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            value.fail(reason);
        }
    }
}

} // namespace sorvan::sim::SimFixtureBehaviours
