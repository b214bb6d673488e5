/*
 * Answers accessibility calls for one element of the simulated desktop, keeping only what the
 * element names and asking the desktop for the rest. Calls that message the application go through
 * messageApplication, which builds a SimAccessibilityModel for that single call and runs the
 * passed lambda once its trust, hang and validity checks let it through. processIdentifier,
 * setMessagingTimeout, isEqual and windowNumber go to the desktop directly, without those trust
 * and hang checks. The desktop is held weakly, so each call locks it first and has a fixed answer
 * for when it is gone.
 */
#include "platform/sim/SimAccessibilityElement.h"

#include "platform/AccessibilityValue.h"
#include "platform/PrivateWindowServerFunctions.h"
#include "platform/sim/SimAccessibilityMessage.h"
#include "platform/sim/SimAccessibilityModel.h"
#include "platform/sim/SimDesktop.h"

#include <cmath>

namespace sorvan::sim {

using platform::AXError;
namespace AXErrorCode = platform::AXErrorCode;

namespace {

// Holds the serial handed out last, shared by all desktops; 0 means no element exists yet.
std::atomic<std::uint64_t> elementSerials{0};

} // namespace

// fetch_add returns the old count, so adding 1 gives the element its own number: the first gets 1,
// the second 2. The atomic step keeps serials unique when elements are made on several threads.
SimAccessibilityElement::SimAccessibilityElement(std::weak_ptr<SimDesktop> desktop, std::int32_t pid, Target target)
    : desktop_(std::move(desktop))
    , pid_(pid)
    , target_(std::move(target))
    , serial_(elementSerials.fetch_add(1) + 1)
{
}

std::uint64_t SimAccessibilityElement::latestSerial()
{
    return elementSerials.load();
}

AXError SimAccessibilityElement::processIdentifier(std::int32_t& pid) const
{
    const auto desktop = desktop_.lock();
    if (!desktop) {
        return AXErrorCode::invalidUIElement;
    }
    // The system-wide element belongs to no single process, so its stored pid is never handed out.
    if (std::holds_alternative<SystemWide>(target_)) {
        return AXErrorCode::illegalArgument;
    }
    return desktop->answer(QStringLiteral("AXUIElementGetPid"), [&](const SimDesktopState& state) {
        // A scripted error for this pid wins over the real answer and leaves the caller's pid
        // unwritten.
        const auto failure = state.script.processIdentifierErrors.find(pid_);
        if (failure != state.script.processIdentifierErrors.end()) {
            return failure->second;
        }
        pid = pid_;
        return AXErrorCode::success;
    });
}

AXError SimAccessibilityElement::copyAttributeValue(const QString& attribute,
                                                    std::optional<platform::AccessibilityValue>& value) const
{
    // The model fills a local, so the caller's value stays as it was whenever the call fails, even
    // if the read had already stored something.
    std::optional<platform::AccessibilityValue> answer;
    const AXError result = messageApplication(*this, QStringLiteral("AXUIElementCopyAttributeValue"), attribute,
                                   [&](SimAccessibilityModel& model) { return model.read(attribute, answer); });
    if (result == AXErrorCode::success) {
        value = std::move(answer);
    }
    return result;
}

AXError SimAccessibilityElement::isAttributeSettable(const QString& attribute, bool& settable) const
{
    bool answer = false;
    const AXError result = messageApplication(*this, QStringLiteral("AXUIElementIsAttributeSettable"), attribute,
                                   [&](SimAccessibilityModel& model) { return model.settable(attribute, answer); });
    if (result == AXErrorCode::success) {
        settable = answer;
    }
    return result;
}

AXError SimAccessibilityElement::setAttributeValue(const QString& attribute,
                                                   const platform::AccessibilityValue& value) const
{
    return messageApplication(*this, QStringLiteral("AXUIElementSetAttributeValue"), attribute,
                   [&](SimAccessibilityModel& model) { return model.write(attribute, value); });
}

AXError SimAccessibilityElement::copyActionNames(std::vector<QString>& names) const
{
    std::vector<QString> answer;
    const AXError result = messageApplication(*this, QStringLiteral("AXUIElementCopyActionNames"), QString(),
                                   [&](SimAccessibilityModel& model) { return model.actionNames(answer); });
    if (result == AXErrorCode::success) {
        names = std::move(answer);
    }
    return result;
}

AXError SimAccessibilityElement::performAction(const QString& action) const
{
    return messageApplication(*this, QStringLiteral("AXUIElementPerformAction"), action,
                   [&](SimAccessibilityModel& model) { return model.perform(action); });
}

AXError SimAccessibilityElement::setMessagingTimeout(float seconds) const
{
    const auto desktop = desktop_.lock();
    if (!desktop) {
        return AXErrorCode::invalidUIElement;
    }
    // NaN compares false with everything, so the sign test alone would let it through; isfinite
    // stops it along with the infinities.
    if (!std::isfinite(seconds) || seconds < 0) {
        return AXErrorCode::illegalArgument;
    }
    desktop->answerChanging(QStringLiteral("AXUIElementSetMessagingTimeout"), [&](SimDesktopState& state) {
        // On the system-wide element the time-out becomes the default for elements without one of
        // their own: 2.5 sets 2.5 seconds, while 0 puts back 6 seconds.
        if (std::holds_alternative<SystemWide>(target_)) {
            state.accessibility.defaultMessagingTimeout = seconds > 0 ? seconds : 6.0F;
        }
        return 0;
    });
    // Stored for every kind of target. A stored 0 makes messagingWait fall back to the desktop's
    // default.
    messagingTimeout_.store(seconds);
    return AXErrorCode::success;
}

AXError SimAccessibilityElement::copyElementAtPosition(float x, float y, platform::AccessibilityElement& element) const
{
    platform::AccessibilityElement answer;
    const AXError result =
        messageApplication(*this, QStringLiteral("AXUIElementCopyElementAtPosition"), QString(),
                [&](SimAccessibilityModel& model) { return model.elementAt(WorkspacePoint{x, y}, answer); });
    if (result == AXErrorCode::success) {
        element = std::move(answer);
    }
    return result;
}

bool SimAccessibilityElement::isEqual(const platform::AccessibilityElementObject& other) const
{
    const auto* simOther = dynamic_cast<const SimAccessibilityElement*>(&other);
    const auto desktop = desktop_.lock();
    // This test comes before the identity shortcut, so an element whose desktop is gone is not
    // equal even to itself. Elements of two different desktops never match.
    if (!simOther || !desktop || desktop != simOther->desktop_.lock()) {
        return false;
    }
    if (simOther == this) {
        return true;
    }
    // The model needs a mutable state, which answerChanging passes and answer does not, although
    // comparing alters no window.
    return desktop->answerChanging(QStringLiteral("CFEqual"), [&](SimDesktopState& state) {
        return SimAccessibilityModel(state, *this).sameElement(*simOther);
    });
}

AXError SimAccessibilityElement::windowNumber(std::uint32_t& number) const
{
    const auto desktop = desktop_.lock();
    if (!desktop) {
        return AXErrorCode::invalidUIElement;
    }
    return desktop->answerChanging(platform::PrivateWindowServerFunctions::getWindowName, [&](SimDesktopState& state) {
        // These targets give a plain failure, as they are not windows; a window or remote element
        // whose window can't be resolved gives the invalid-element error below.
        if (std::holds_alternative<Application>(target_) || std::holds_alternative<SystemWide>(target_)
            || std::holds_alternative<CloseButton>(target_)) {
            return AXErrorCode::failure;
        }
        const std::optional<std::uint32_t> found = SimAccessibilityModel(state, *this).windowNumber();
        if (!found) {
            return AXErrorCode::invalidUIElement;
        }
        // Scripts are keyed by the window's real number. An entry with success substitutes its own
        // number, so window 12 can be made to report 40; an entry with an error returns that error
        // and leaves number unwritten.
        const auto scripted = state.script.getWindow.find(*found);
        if (scripted != state.script.getWindow.end()) {
            if (scripted->second.error == AXErrorCode::success) {
                number = scripted->second.windowNumber;
            }
            return scripted->second.error;
        }
        number = *found;
        return AXErrorCode::success;
    });
}

platform::AccessibilityElement SimAccessibilityElement::fromRemoteToken(std::weak_ptr<SimDesktop> desktop,
                                                                       const QByteArray& token)
{
    // Little-endian fields read byte by byte: the size is checked first, and no pointer into
    // the data is formed.
    const auto field = [&](int offset, int length) {
        std::uint64_t value = 0;
        // Starts at the highest byte and shifts it up: bytes 2A 01 00 00 give 0x12A, or 298. The
        // cast to an unsigned byte matters, since a negative char would sign-extend and set all
        // the higher bits.
        for (int i = length - 1; i >= 0; --i) {
            value = (value << 8) | static_cast<std::uint8_t>(token.at(offset + i));
        }
        return value;
    };
    // The size test must stay first: it keeps the reads by token.at within the 20 bytes.
    if (token.size() != 20 || field(4, 4) != 0 || token.mid(8, 4) != QByteArrayLiteral("ococ")) {
        return nullptr;
    }
    // Going through 32 unsigned bits keeps the sign: FF FF FF FF becomes -1, not 4294967295.
    const auto pid = static_cast<std::int32_t>(static_cast<std::uint32_t>(field(0, 4)));
    // No window is looked up here, so a well-formed token for an unknown window still yields an
    // element; its later calls fail the validity check.
    return std::make_shared<SimAccessibilityElement>(std::move(desktop), pid, Remote{field(12, 8), token});
}

// The frame is offset from the window's top-left minimum and does not depend on its size: bounds
// starting at (100, 50) put a 14 by 14 button at (108, 54).
WorkspaceRect SimAccessibilityElement::closeButtonFrame(const WorkspaceRect& windowBounds)
{
    return {windowBounds.minX() + 8, windowBounds.minY() + 4, 14, 14};
}

} // namespace sorvan::sim
