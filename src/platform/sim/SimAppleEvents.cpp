/*
 * Answers Apple events sent to the simulated file manager. Sending records the event, finds the
 * target process and, for a file manager, lets a short-lived handler turn the event into a reply
 * or an error, all within one desktop call; the time the answer takes is waited out afterwards.
 * The handler separates commands on a window (activate, close) from reads and writes of a window's
 * property, and finds the window by unpacking the event's object specifier. Answers scripted for a
 * window are looked up before the model is read or changed.
 */
#include "platform/sim/SimAppleEvents.h"

#include "foundation/CheckedConversion.h"
#include "platform/AppleEventCodes.h"
#include "platform/AppleEventError.h"
#include "platform/FinderScripting.h"
#include "platform/QuickDrawRect.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimFileManagerModel.h"

namespace sorvan::sim {

namespace {

using platform::AppleEventDescriptor;
using platform::AppleEventSending;
namespace AppleEventType = platform::AppleEventType;
using platform::FourCharCode;
using platform::appleEventError;
namespace Code = platform::AppleEventErrorCode;
namespace Key = platform::ObjectSpecifierKey;
namespace Form = platform::ObjectSpecifierForm;
namespace Finder = platform::FinderScripting;

// The window an object specifier names: a browser window by its unique id.
std::optional<std::uint32_t> windowNumber(const AppleEventDescriptor& specifier)
{
    if (specifier.type() != AppleEventType::objectSpecifier)
        return std::nullopt;
    const auto want = specifier.descriptorForKeyword(Key::desiredClass);
    const auto form = specifier.descriptorForKeyword(Key::keyForm);
    const auto seld = specifier.descriptorForKeyword(Key::keyData);
    // The number must be a four-byte signed integer and not negative: the cast below would
    // otherwise turn -1 into 4294967295. Type and size are tested before the value is read, and an
    // absent key ends the chain before it is dereferenced.
    if (!want || want->typeCodeValue() != Finder::Class::browserWindow || !form
        || form->enumCodeValue() != Form::uniqueID || !seld || seld->type() != AppleEventType::int32
        || seld->data().size() != sizeof(std::int32_t) || seld->int32Value() < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(seld->int32Value());
}

// A property code together with the browser window it is asked of, as unpacked from a specifier
// nested in another.
struct PropertyOfWindow {
    FourCharCode property;
    std::uint32_t window = 0;
};

// Unpacks two levels: the outer specifier gives the property as a type code, and its container
// must in turn be a specifier that windowNumber() accepts. A property of anything but a browser
// window given by id therefore yields nothing, which the caller reports as noSuchObject.
std::optional<PropertyOfWindow> propertyOfWindow(const AppleEventDescriptor& specifier)
{
    if (specifier.type() != AppleEventType::objectSpecifier)
        return std::nullopt;
    const auto want = specifier.descriptorForKeyword(Key::desiredClass);
    const auto form = specifier.descriptorForKeyword(Key::keyForm);
    const auto seld = specifier.descriptorForKeyword(Key::keyData);
    const auto from = specifier.descriptorForKeyword(Key::container);
    if (!want || want->typeCodeValue() != AppleEventType::property || !form
        || form->enumCodeValue() != Form::propertyID || !seld || seld->type() != AppleEventType::typeCode || !from) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> window = windowNumber(*from);
    if (!window)
        return std::nullopt;
    return PropertyOfWindow{seld->typeCodeValue(), *window};
}

// A specifier by name, as the file manager answers for what a window shows: a folder, or an
// alias without a name for a place that is no folder.
AppleEventDescriptor namedSpecifier(FourCharCode kind, const QString& name)
{
    // The four keys are set on a plain record, which is then coerced to an object specifier; the
    // dereference at the end relies on that coercion giving a value. The null container places the
    // object directly in the application.
    AppleEventDescriptor record = AppleEventDescriptor::record();
    record.setDescriptor(Key::desiredClass, AppleEventDescriptor::typeCode(kind));
    record.setDescriptor(Key::container, AppleEventDescriptor::null());
    record.setDescriptor(Key::keyForm, AppleEventDescriptor::enumCode(Form::name));
    record.setDescriptor(Key::keyData, AppleEventDescriptor::text(name));
    return *record.coerced(AppleEventType::objectSpecifier);
}

// Converts origin and size to four 16-bit edges in the order top, left, bottom, right: a window at
// x 10, y 20, 300 wide and 200 high becomes 20, 10, 220, 310. Each edge is rounded by itself, and
// one that does not fit, such as a right edge at 40000, gives nothing instead of a wrapped number.
std::optional<AppleEventDescriptor> boundsDescriptor(const WorkspaceRect& bounds)
{
    const auto top = checkedRoundedIntegral<std::int16_t>(bounds.minY());
    const auto left = checkedRoundedIntegral<std::int16_t>(bounds.minX());
    const auto bottom = checkedRoundedIntegral<std::int16_t>(bounds.maxY());
    const auto right = checkedRoundedIntegral<std::int16_t>(bounds.maxX());
    if (!top || !left || !bottom || !right)
        return std::nullopt;
    return AppleEventDescriptor::withData(AppleEventType::quickDrawRect,
                                          platform::QuickDrawRect{*top, *left, *bottom, *right}.data());
}

// Carries over the event's return and transaction ids, which tie an answer to its question.
// Without a direct object the reply only acknowledges the event, as after a close or a property
// write.
AppleEventDescriptor reply(const AppleEventDescriptor& event, const std::optional<AppleEventDescriptor>& directObject)
{
    AppleEventDescriptor answer =
        AppleEventDescriptor::appleEvent(platform::AppleEventClass::reply, platform::AppleEventID::answer,
                                         AppleEventDescriptor::null(), event.returnID(), event.transactionID());
    if (directObject)
        answer.setDescriptor(platform::AppleEventKeyword::directObject, *directObject);
    return answer;
}

// Handles one event for one process. It keeps a reference to the event and works on the state it
// is given, so it must be used up within the desktop call that lends that state.
class FileManagerEvent {
public:
    FileManagerEvent(SimDesktopState& state, std::int32_t pid, const AppleEventDescriptor& event)
        : model_(state)
        , pid_(pid)
        , event_(event)
    {
    }

    AppleEventSending::Result answer()
    {
        // Tested before the kind of event, so an unsupported event without a direct object fails
        // with parameterMissing, not eventNotHandled.
        const auto directObject = event_.descriptorForKeyword(platform::AppleEventKeyword::directObject);
        if (!directObject)
            return appleEventError(Code::parameterMissing);
        const FourCharCode eventClass = event_.eventClass();
        const FourCharCode eventID = event_.eventID();
        // Class and id are compared as a pair here; further on the id alone tells the two commands
        // of each group apart.
        if ((eventClass == platform::AppleEventClass::miscellaneous && eventID == platform::AppleEventID::activate)
            || (eventClass == platform::AppleEventClass::core && eventID == platform::AppleEventID::close)) {
            return windowCommand(*directObject);
        }
        if (eventClass == platform::AppleEventClass::core
            && (eventID == platform::AppleEventID::getData || eventID == platform::AppleEventID::setData)) {
            return propertyCommand(*directObject);
        }
        return appleEventError(Code::eventNotHandled);
    }

private:
    // A scripted answer for the window's event, if any: its error, or its reply.
    const SimFileManagerEventAnswer* script(const SimFileManagerWindow& record, FourCharCode property) const
    {
        // Scripts are keyed by event id and property, so reading and writing the same property can
        // be scripted separately. Window commands have no property and look up a
        // default-constructed code.
        const auto it = record.events.find({event_.eventID(), property});
        return it == record.events.end() ? nullptr : &it->second;
    }

    static AppleEventSending::Result scripted(const SimFileManagerEventAnswer& script, const AppleEventDescriptor& event)
    {
        // An error wins over a reply, and withoutDirectObject wins over a direct object that is
        // also set.
        if (script.error)
            return *script.error;
        return reply(event, script.withoutDirectObject ? std::nullopt : script.directObject);
    }

    AppleEventSending::Result windowCommand(const AppleEventDescriptor& specifier)
    {
        // A specifier of the wrong form and a number with no browser window in this process end
        // alike, in noSuchObject.
        const std::optional<std::uint32_t> number = windowNumber(specifier);
        SimFileManagerWindow* record = number ? model_.browserWindow(pid_, *number) : nullptr;
        if (!record)
            return appleEventError(Code::noSuchObject);
        // A scripted error leaves the window as it is; a scripted reply only changes the answer.
        const SimFileManagerEventAnswer* answer = script(*record, FourCharCode());
        if (answer && answer->error)
            return *answer->error;
        // Only activate and close are routed here, so the other branch is a close.
        if (event_.eventID() == platform::AppleEventID::activate)
            model_.raise(*number);
        else
            model_.close(*number);
        return answer ? scripted(*answer, event_) : reply(event_, std::nullopt);
    }

    AppleEventSending::Result propertyCommand(const AppleEventDescriptor& specifier)
    {
        const std::optional<PropertyOfWindow> target = propertyOfWindow(specifier);
        SimFileManagerWindow* record = target ? model_.browserWindow(pid_, target->window) : nullptr;
        if (!record)
            return appleEventError(Code::noSuchObject);
        // Unlike a window command, a scripted property event stops here: the model is neither read
        // nor written, so a scripted reply to a write reports success while the window keeps its
        // value.
        if (const SimFileManagerEventAnswer* answer = script(*record, target->property))
            return scripted(*answer, event_);
        if (event_.eventID() == platform::AppleEventID::getData)
            return get(*record, *target);
        return set(*target);
    }

    AppleEventSending::Result get(const SimFileManagerWindow& record, const PropertyOfWindow& target)
    {
        const FourCharCode property = target.property;
        if (property == Finder::Property::collapsed)
            return reply(event_, AppleEventDescriptor::boolean(model_.readCollapsed(target.window)));
        if (property == Finder::Property::resizable)
            return reply(event_, AppleEventDescriptor::boolean(model_.window(target.window)->resizable));
        if (property == Finder::Property::bounds) {
            // Fails when an edge does not fit the 16-bit rectangle, so the sender gets
            // coercionFailed and never a clipped frame.
            const std::optional<AppleEventDescriptor> bounds = boundsDescriptor(model_.readBounds(target.window));
            if (!bounds)
                return appleEventError(Code::coercionFailed);
            return reply(event_, bounds);
        }
        if (property == Finder::Property::target) {
            if (record.target.isVirtualPlace)
                return reply(event_, namedSpecifier(Finder::Class::alias, QString()));
            // The folder's specifier uses the name form, but the text it carries is the target's
            // URL.
            return reply(event_, namedSpecifier(Finder::Class::folder, record.target.url));
        }
        return appleEventError(Code::noSuchObject);
    }

    AppleEventSending::Result set(const PropertyOfWindow& target)
    {
        // The value is looked for before the property is examined, so a write without data fails
        // with parameterMissing whatever property it names.
        const auto value = event_.descriptorForKeyword(platform::AppleEventKeyword::data);
        if (!value)
            return appleEventError(Code::parameterMissing);
        if (target.property == Finder::Property::collapsed) {
            // Tested first because booleanValue() alone could not tell a false from a value that
            // does not convert; a refused value leaves the window unchanged.
            if (!value->coerced(AppleEventType::boolean))
                return appleEventError(Code::coercionFailed);
            model_.writeCollapsed(target.window, value->booleanValue());
            return reply(event_, std::nullopt);
        }
        if (target.property == Finder::Property::bounds) {
            // Bounds are not coerced: data of another type is refused even if it could be
            // converted.
            const auto rect = value->type() == AppleEventType::quickDrawRect
                ? platform::QuickDrawRect::fromData(value->data())
                : std::nullopt;
            // Both comparisons are strict, so a rectangle without width or height is refused along
            // with an inverted one.
            if (!rect || rect->left >= rect->right || rect->top >= rect->bottom)
                return appleEventError(Code::coercionFailed);
            // Turns edges back into origin and size: top 20, left 10, bottom 220, right 310
            // becomes a window at 10, 20 that is 300 wide and 200 high.
            model_.writeBounds(target.window, WorkspaceRect(rect->left, rect->top, rect->right - rect->left,
                                                            rect->bottom - rect->top));
            return reply(event_, std::nullopt);
        }
        // This property can be read but not written, hence an error of its own. The window's
        // target can also be read, but a write to it falls through to noSuchObject.
        if (target.property == Finder::Property::resizable)
            return appleEventError(Code::writeDenied);
        return appleEventError(Code::noSuchObject);
    }

    SimFileManagerModel model_;
    std::int32_t pid_;
    const AppleEventDescriptor& event_;
};

} // namespace

AppleEventSending::Result SimAppleEvents::send(const AppleEventDescriptor& event, std::uint32_t,
                                               std::chrono::nanoseconds timeout)
{
    // Pairs the answer with the time it takes, so that the wait can happen after the desktop call
    // has ended and the state is no longer in use.
    struct Outcome {
        Result result;
        std::chrono::nanoseconds wait{0};
    };
    const Outcome outcome = desktop_->answerChanging(
        QStringLiteral("NSAppleEventDescriptor.sendEvent"), [&](SimDesktopState& state) -> Outcome {
            // Recorded before anything is checked, so events that fail or time out are listed too.
            state.fileManager.sentEvents.push_back(event);
            SimFileManagerModel model(state);
            const std::optional<AppleEventDescriptor> target = event.target();
            const std::optional<std::int32_t> pid = target ? model.targetProcess(*target) : std::nullopt;
            if (!pid)
                return {appleEventError(Code::processNotFound)};
            if (!model.isFileManager(*pid))
                return {appleEventError(Code::eventNotHandled)};
            // A lag equal to the time-out already counts as too late. With a time-out of 2 s, a
            // lag of 2 s fails after 2 s and the event is not carried out, while a lag of 1 s
            // gives the real answer after 1 s.
            if (state.fileManager.lag >= timeout)
                return {appleEventError(Code::timedOut), timeout};
            // The event takes effect before the lag is waited out, so the model shows the change
            // before the sender has its reply.
            return {FileManagerEvent(state, *pid, event).answer(), state.fileManager.lag};
        });
    // Events refused for their target leave the wait at zero and return without blocking.
    if (outcome.wait > std::chrono::nanoseconds::zero())
        desktop_->block(outcome.wait);
    return outcome.result;
}

} // namespace sorvan::sim
