/*
 * Answers questions about a fact that may be unknown and renders it as text, looking at which case
 * the variant holds.
 */
#include "model/WindowBooleanState.h"

#include "foundation/Unicode.h"
#include "localisation/ArgumentText.h"

namespace sorvan {

bool operator==(const WindowBooleanState::Unknown& a, const WindowBooleanState::Unknown& b)
{
    return canonicallyEqual(a.reason, b.reason);
}

bool WindowBooleanState::is(bool known) const
{
    const auto* value = std::get_if<Value>(&case_);
    // For an unknown fact both is(true) and is(false) are false, so !is(true) does not mean
    // is(false).
    return value && value->value == known;
}

QString WindowBooleanState::reason() const
{
    const auto* unknown = std::get_if<Unknown>(&case_);
    return unknown ? unknown->reason : QString();
}

QString argumentText(const WindowBooleanState& state)
{
    if (const auto* value = std::get_if<WindowBooleanState::Value>(&state.cases()))
        return L10n::windowBooleanStateText(value->value, QString());
    // Only Unknown is left here; with a third case, std::get could throw.
    return L10n::windowBooleanStateText(std::nullopt, std::get<WindowBooleanState::Unknown>(state.cases()).reason);
}

} // namespace sorvan
