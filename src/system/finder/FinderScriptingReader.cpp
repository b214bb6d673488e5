/*
 * Turns the answers of the file manager's scripting objects into typed values, or into failures
 * that name the step. Reads go through get, which puts a clear and a take of the shared delegate
 * around the bridge call; the method then rules out errors and absent values and checks the kind
 * of what is left. The window list and the id throw on failure, while the other reads log it and
 * return an unavailable state. The id has to be read before the rest, because their failures are
 * labelled with it.
 */
#include "system/finder/FinderScriptingReader.h"

#include "foundation/CheckedConversion.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "platform/FinderScripting.h"

#include <QUrl>

#include <utility>

namespace sorvan {

namespace {

using platform::FourCharCode;
using platform::ScriptingObject;
using platform::ScriptingValue;
using platform::Value;
using Stage = FinderEnumerationStage;

// Reported as the actual type when there is no value whose type could be named.
const QString nilText = QStringLiteral("nil");

QString localized(const char16_t* key)
{
    return L10n::text(L10n::Message(QString::fromUtf16(key)));
}

// What one read gave: the value, or the platform's error.
struct PropertyRead {
    // At most one of the two is set. Both are empty when the read met no error but gave no value
    // or the null object.
    std::optional<ScriptingValue> value;
    std::optional<NSErrorSnapshot> error;
};

// With elements set, the code names a class whose list is fetched, otherwise a single property. An
// error from either source discards a value that came with it, so callers see an error, a value or
// neither.
PropertyRead get(ScriptingObject& object, FourCharCode code, bool elements, FinderScriptingErrorDelegate& delegate)
{
    // The delegate is shared by the reads of the operation, so the clear has to come before the
    // event and the take after it.
    delegate.clear();
    std::optional<ScriptingValue> value = elements ? object.elements(code) : object.property(code);
    const std::shared_ptr<const platform::ErrorObject> lastError = object.lastError();
    const std::optional<platform::ErrorObject> delegateError = delegate.take();
    if (delegateError)
        return {std::nullopt, NSErrorSnapshot(*delegateError)};
    if (lastError)
        return {std::nullopt, NSErrorSnapshot(*lastError)};
    // The null object is the platform's missing value.
    if (value && value->plainValue() && value->plainValue()->isNull())
        value.reset();
    return {std::move(value), std::nullopt};
}

// Why a read has no value to look at, or nothing when it has one.
std::optional<FinderEnumerationFailureCause> missingCause(const PropertyRead& read)
{
    // The error is looked at first because a failed read has no value either, and would otherwise
    // be reported as a nil answer.
    if (read.error)
        return FinderEnumerationFailureCause::system(*read.error);
    if (!read.value)
        return FinderEnumerationFailureCause::invalidResponse(localized(u"非 nil 属性值"), nilText);
    return std::nullopt;
}

// Only builds the failure; logging is left to the caller, either through unavailable or directly.
FinderEnumerationFailure wrongKind(Stage stage, std::optional<std::int64_t> windowID, QString expected,
                                   const ScriptingValue& value)
{
    return FinderEnumerationFailure(stage, windowID,
                                    FinderEnumerationFailureCause::invalidResponse(std::move(expected), value.typeName()));
}

template <class T>
FinderMetadataState<T> unavailable(FinderEnumerationFailure failure)
{
    // Logs before the failure is moved into the state. A caller that has already logged must build
    // the state itself, as readObject does, or the failure is logged twice.
    logFinderEnumerationFailure(failure);
    return FinderMetadataState<T>::unavailable(std::move(failure));
}

// A number's whole value; nothing for a real that is not finite or out of range, which no
// window id or label index can be.
std::optional<std::int64_t> wholeNumber(const platform::Number& number)
{
    if (number.isReal())
        return checkedIntegral<std::int64_t>(number.doubleValue());
    return number.int64Value();
}

// An answer without a plain value, a plain value that is no number and a number that wholeNumber
// refuses all give nothing, so the id read reports them alike as the wrong kind.
std::optional<std::int64_t> numberOf(const ScriptingValue& value)
{
    const Value* plain = value.plainValue();
    const std::optional<platform::Number> number = plain ? plain->number() : std::nullopt;
    return number ? wholeNumber(*number) : std::nullopt;
}

QString displayText(const QString& raw)
{
    const QUrl url(raw, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return raw;
    return url.path(QUrl::FullyDecoded);
}

} // namespace

FinderScriptingReader::FinderScriptingReader(std::shared_ptr<FinderScriptingErrorDelegate> delegate)
    : delegate_(std::move(delegate))
{
}

std::vector<platform::ScriptingObjectRef> FinderScriptingReader::browserWindows(ScriptingObject& application)
{
    const PropertyRead read = get(application, platform::FinderScripting::Class::browserWindow, true, *delegate_);
    // Does not return: it logs and throws, so the code after each guarded call may dereference
    // what the guard checked.
    const auto fail = [](FinderEnumerationFailureCause cause) {
        FinderEnumerationFailure failure(Stage::enumerateBrowserWindows, std::nullopt, std::move(cause));
        logFinderEnumerationFailure(failure);
        throw failure;
    };
    if (read.error)
        fail(FinderEnumerationFailureCause::system(*read.error));
    // missingCause is not used here, because a missing list is reported with the expected list
    // type and not with its general text.
    const QString expected = QStringLiteral("[SBObject]");
    if (!read.value)
        fail(FinderEnumerationFailureCause::invalidResponse(expected, nilText));
    const std::vector<ScriptingValue>* items = read.value->listValue();
    std::vector<platform::ScriptingObjectRef> windows;
    if (items) {
        // Stops at the first item that is no scripting object or is an empty reference, and the
        // shorter copy then fails the size comparison. With three items and a bad second one, 1
        // differs from 3 and the whole list is refused. An empty list compares 0 with 0 and passes
        // as no windows.
        for (const ScriptingValue& item : *items) {
            const platform::ScriptingObjectRef* window = item.objectValue();
            if (!window || !*window)
                break;
            windows.push_back(*window);
        }
    }
    if (!items || windows.size() != items->size())
        fail(FinderEnumerationFailureCause::invalidResponse(expected, read.value->typeName()));
    return windows;
}

std::int64_t FinderScriptingReader::readNumber(ScriptingObject& window)
{
    const PropertyRead read = get(window, platform::FinderScripting::Property::id, false, *delegate_);
    if (std::optional<FinderEnumerationFailureCause> cause = missingCause(read))
        throw FinderEnumerationFailure(Stage::readWindowID, std::nullopt, std::move(*cause));
    const std::optional<std::int64_t> id = numberOf(*read.value);
    if (!id) {
        FinderEnumerationFailure failure = wrongKind(Stage::readWindowID, std::nullopt, QStringLiteral("NSNumber"), *read.value);
        logFinderEnumerationFailure(failure);
        throw failure;
    }
    return *id;
}

FinderMetadataState<QString> FinderScriptingReader::readString(ScriptingObject& window, std::int64_t windowID)
{
    const PropertyRead read = get(window, platform::FinderScripting::Property::name, false, *delegate_);
    if (std::optional<FinderEnumerationFailureCause> cause = missingCause(read))
        return unavailable<QString>(FinderEnumerationFailure(Stage::readWindowName, windowID, std::move(*cause)));
    const QString* text = read.value->plainValue() ? read.value->plainValue()->text() : nullptr;
    // Only a missing text is the wrong kind: an empty name is available, unlike an empty URL in
    // readValue.
    if (!text)
        return unavailable<QString>(wrongKind(Stage::readWindowName, windowID, QStringLiteral("String"), *read.value));
    return FinderMetadataState<QString>::available(*text);
}

FinderScriptingReader::TargetReading FinderScriptingReader::readObject(ScriptingObject& window, std::int64_t windowID)
{
    const PropertyRead read = get(window, platform::FinderScripting::Property::target, false, *delegate_);
    // One failure serves both states, so it is logged once here and the states are built without
    // unavailable.
    std::optional<FinderEnumerationFailure> failure;
    if (std::optional<FinderEnumerationFailureCause> cause = missingCause(read))
        failure.emplace(Stage::readWindowTarget, windowID, std::move(*cause));
    else if (!read.value->objectValue() || !*read.value->objectValue())
        failure = wrongKind(Stage::readWindowTarget, windowID, QStringLiteral("SBObject"), *read.value);
    // An empty object reference has been counted as the wrong kind too, which makes the double
    // dereference after this block valid.
    if (failure) {
        logFinderEnumerationFailure(*failure);
        return {FinderMetadataState<FinderWindowLocation>::unavailable(*failure),
                FinderMetadataState<std::optional<FinderTagColor>>::unavailable(*failure)};
    }
    // Refers to the object held by read, which therefore has to stay in scope for both reads of
    // the target.
    ScriptingObject& target = **read.value->objectValue();
    // The two reads do not depend on each other: when the URL is refused, the label index is still
    // read and may be available.
    FinderMetadataState<FinderWindowLocation> location = readValue(target, windowID);
    return {std::move(location), readLabelIndex(target, windowID)};
}

FinderMetadataState<FinderWindowLocation> FinderScriptingReader::readValue(ScriptingObject& target, std::int64_t windowID)
{
    using State = FinderMetadataState<FinderWindowLocation>;
    const PropertyRead read = get(target, platform::FinderScripting::Property::url, false, *delegate_);
    if (std::optional<FinderEnumerationFailureCause> cause = missingCause(read))
        return unavailable<FinderWindowLocation>(FinderEnumerationFailure(Stage::readTargetURL, windowID, std::move(*cause)));
    const QString* raw = read.value->plainValue() ? read.value->plainValue()->text() : nullptr;
    if (!raw || raw->isEmpty()) {
        return unavailable<FinderWindowLocation>(
            wrongKind(Stage::readTargetURL, windowID, localized(u"非空 String"), *read.value));
    }
    // Keeps the text as it came beside the readable form, since decoding cannot be undone
    // reliably.
    return State::available(FinderWindowLocation{*raw, displayText(*raw)});
}

FinderMetadataState<std::optional<FinderTagColor>> FinderScriptingReader::readLabelIndex(ScriptingObject& target,
                                                                                         std::int64_t windowID)
{
    using Color = std::optional<FinderTagColor>;
    const PropertyRead read = get(target, platform::FinderScripting::Property::labelIndex, false, *delegate_);
    if (std::optional<FinderEnumerationFailureCause> cause = missingCause(read))
        return unavailable<Color>(FinderEnumerationFailure(Stage::readTargetLabelIndex, windowID, std::move(*cause)));
    const Value* plain = read.value->plainValue();
    if (!plain || !plain->number())
        return unavailable<Color>(wrongKind(Stage::readTargetLabelIndex, windowID, QStringLiteral("NSNumber"), *read.value));
    const std::optional<std::int64_t> index = wholeNumber(*plain->number());
    // The range is checked here although finderTagColor has its own check, because that function
    // gives nothing for 0 and for 9 alike. Here 0 must end as an available state without a colour,
    // and 9 as a failure.
    if (!index || *index < 0 || *index > 7) {
        // The actual text names the number's type, not the number.
        return unavailable<Color>(
            wrongKind(Stage::readTargetLabelIndex, windowID, localized(u"0...7 的 Finder label index"), *read.value));
    }
    return FinderMetadataState<Color>::available(finderTagColor(*index));
}

// The caller passes the property code and the stage separately and must keep them matched, since a
// failure names only the stage.
FinderMetadataState<bool> FinderScriptingReader::readBoolean(FourCharCode code, Stage stage, ScriptingObject& window,
                                                            std::int64_t windowID)
{
    const PropertyRead read = get(window, code, false, *delegate_);
    if (std::optional<FinderEnumerationFailureCause> cause = missingCause(read))
        return unavailable<bool>(FinderEnumerationFailure(stage, windowID, std::move(*cause)));
    const std::optional<bool> flag = read.value->plainValue() ? read.value->plainValue()->boolean() : std::nullopt;
    if (!flag)
        return unavailable<bool>(wrongKind(stage, windowID, QStringLiteral("Boolean"), *read.value));
    return FinderMetadataState<bool>::available(*flag);
}

void logFinderEnumerationFailure(const FinderEnumerationFailure& failure)
{
    // The log shows -1 when the failure carries no window id, as for the list and id reads.
    const std::int64_t windowID = failure.sourceWindowID.value_or(-1);
    if (const auto* invalid = std::get_if<FinderEnumerationFailureCause::InvalidResponse>(&failure.cause.cases())) {
        logError(lcFinderEnumeration(), "Finder invalid response stage=%1 windowID=%2 expected=%3 actual=%4",
                 rawValue(failure.stage), windowID, invalid->expected, invalid->actual);
        return;
    }
    // std::get throws when the cause holds another alternative, so a further kind of cause would
    // need its own branch before this line.
    const NSErrorSnapshot& error = std::get<FinderEnumerationFailureCause::System>(failure.cause.cases()).error;
    logError(lcFinderEnumeration(), "Finder read failed stage=%1 windowID=%2 domain=%3 code=%4 description=%5",
             rawValue(failure.stage), windowID, error.domain, error.code, logPrivate(error.description));
}

} // namespace sorvan
