/*
 * Answers scripted reads of the file manager's windows and their folders. Reading the application
 * object gives window objects, and reading a window's target gives a folder object; these carry
 * the same Session and a small Reference instead of a copy of what they stand for. A read resolves
 * its Reference afresh against the desktop's current state in answerRead, then waits out the lag,
 * tells the delegate of a failure and stores the last error, in that order. Scripted answers are
 * passed on through the same outcome as the model's own.
 */
#include "platform/sim/SimScriptingBridge.h"

#include "platform/AppleEventError.h"
#include "platform/FinderScripting.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimFileManagerModel.h"

#include <mutex>

namespace sorvan::sim {

namespace {

using platform::ErrorObject;
using platform::FourCharCode;
using platform::ScriptingValue;
using platform::Value;
using platform::appleEventError;
namespace Code = platform::AppleEventErrorCode;
namespace Finder = platform::FinderScripting;

// What an application object and every object read through it share: the delegate.
struct Session {
    // Weak, so objects a caller still holds do not keep the desktop alive; once it is gone, their
    // reads fail with processNotFound.
    std::weak_ptr<SimDesktop> desktop;
    // Guards the delegate, which can be replaced while another thread reads. The desktop pointer
    // is set before the session is shared and not changed afterwards.
    std::mutex mutex;
    std::weak_ptr<platform::ScriptingErrorDelegate> delegate;
};

// What an object points at, by number and not by pointer, so it can outlive the window. For a
// target, the number is that of the window showing the folder; for the application it is unused.
struct Reference {
    enum class Kind { application, window, target };
    Kind kind = Kind::application;
    std::uint32_t window = 0;
};

// The result of one read. The two errors are separate because a script may set just one of them:
// delegateError goes to the delegate, lastError is what lastError() returns afterwards.
struct ReadOutcome {
    std::optional<ScriptingValue> value;
    std::optional<ErrorObject> delegateError;
    std::optional<ErrorObject> lastError;
    std::chrono::nanoseconds wait{0};

    static ReadOutcome failure(const ErrorObject& error) { return {std::nullopt, error, error}; }
    static ReadOutcome of(ScriptingValue value) { return {std::move(value), std::nullopt, std::nullopt}; }
    // Either error suppresses the value, so a script holding both a value and an error reads as a
    // failure.
    static ReadOutcome scripted(const SimScriptingAnswer& answer)
    {
        return {answer.delegateError || answer.lastError ? std::nullopt : answer.value, answer.delegateError,
                answer.lastError};
    }
};

// Declared ahead because the class template below calls it, while its own answers create objects
// of that template.
ReadOutcome answerRead(SimDesktopState& state, const std::shared_ptr<Session>& session, Reference reference,
                       FourCharCode code, bool elements);

template <class Interface>
class SimScriptingObject : public Interface {
public:
    SimScriptingObject(std::shared_ptr<Session> session, Reference reference)
        : session_(std::move(session))
        , reference_(reference)
    {
    }

    std::optional<ScriptingValue> property(FourCharCode code) override { return read(code, false); }
    std::optional<ScriptingValue> elements(FourCharCode code) override { return read(code, true); }

    std::shared_ptr<const ErrorObject> lastError() const override
    {
        std::lock_guard lock(mutex_);
        return lastError_;
    }

protected:
    const std::shared_ptr<Session>& session() const { return session_; }

private:
    // Serves both property and elements, which differ in the flag and in the name the call is
    // recorded under.
    std::optional<ScriptingValue> read(FourCharCode code, bool elements)
    {
        const std::shared_ptr<SimDesktop> desktop = session_->desktop.lock();
        // This failure stands when the desktop no longer exists.
        ReadOutcome outcome = ReadOutcome::failure(appleEventError(Code::processNotFound));
        if (desktop) {
            const QString function = (elements ? QStringLiteral("SBElementArray.get(%1)") : QStringLiteral("SBObject.get(%1)"))
                                         .arg(code.text());
            outcome = desktop->answerChanging(function, [&](SimDesktopState& state) {
                return answerRead(state, session_, reference_, code, elements);
            });
            // The wait comes after the answer is fixed: with a lag of 2 s, a title changed during
            // those 2 s does not show in this read.
            if (outcome.wait > std::chrono::nanoseconds::zero())
                desktop->block(outcome.wait);
        }
        if (outcome.delegateError) {
            std::shared_ptr<platform::ScriptingErrorDelegate> delegate;
            {
                // The delegate is copied out and called with no lock held here, so eventDidFail
                // may itself set another delegate or read again without a deadlock.
                std::lock_guard lock(session_->mutex);
                delegate = session_->delegate.lock();
            }
            if (delegate)
                delegate->eventDidFail(*outcome.delegateError);
        }
        {
            std::lock_guard lock(mutex_);
            // A read without an error clears the one before. The delegate has been told by now, so
            // lastError() called from inside eventDidFail still gives the previous read's result.
            lastError_ = outcome.lastError ? std::make_shared<const ErrorObject>(*outcome.lastError) : nullptr;
        }
        return outcome.value;
    }

    std::shared_ptr<Session> session_;
    Reference reference_;
    mutable std::mutex mutex_;
    std::shared_ptr<const ErrorObject> lastError_;
};

class SimScriptingApplication final : public SimScriptingObject<platform::ScriptingApplication> {
public:
    using SimScriptingObject::SimScriptingObject;

    void setDelegate(std::weak_ptr<platform::ScriptingErrorDelegate> delegate) override
    {
        std::lock_guard lock(session()->mutex);
        session()->delegate = std::move(delegate);
    }
};

// Makes a new object on each call: two reads of the same window give separate objects, each with
// its own last error but sharing the delegate.
ScriptingValue objectValue(const std::shared_ptr<Session>& session, Reference reference)
{
    return ScriptingValue::object(std::make_shared<SimScriptingObject<platform::ScriptingObject>>(session, reference));
}

ReadOutcome answerApplication(SimFileManagerModel& model, const SimFileManagerState& fileManager,
                              const std::shared_ptr<Session>& session, std::int32_t pid, FourCharCode code,
                              bool elements)
{
    if (!elements || code != Finder::Class::browserWindow)
        return ReadOutcome::failure(appleEventError(Code::noSuchObject));
    // Read before the script is looked at, so whatever this read does to the model happens under a
    // scripted answer too.
    const std::vector<std::uint32_t> numbers = model.readBrowserWindows(pid);
    if (fileManager.browserWindows)
        return ReadOutcome::scripted(*fileManager.browserWindows);
    std::vector<ScriptingValue> windows;
    for (const std::uint32_t number : numbers)
        windows.push_back(objectValue(session, {Reference::Kind::window, number}));
    return ReadOutcome::of(ScriptingValue::list(std::move(windows)));
}

ReadOutcome answerWindow(SimFileManagerModel& model, const std::shared_ptr<Session>& session, std::int32_t pid,
                         std::uint32_t number, FourCharCode code)
{
    // Looked up on each read, and ahead of the scripts: a window that is gone fails even if a
    // property was scripted for it.
    const SimFileManagerWindow* record = model.browserWindow(pid, number);
    if (!record)
        return ReadOutcome::failure(appleEventError(Code::noSuchObject));
    // A scripted property wins over the model, including for codes that the lines below would
    // reject.
    if (const auto script = record->propertyReads.find(code); script != record->propertyReads.end())
        return ReadOutcome::scripted(script->second);
    const SimWindow& window = *model.window(number);
    if (code == Finder::Property::id)
        return ReadOutcome::of(ScriptingValue::plain(Value::fromSigned(number)));
    if (code == Finder::Property::name)
        return ReadOutcome::of(ScriptingValue::plain(Value::fromText(window.title)));
    if (code == Finder::Property::target) {
        if (record->target.isVirtualPlace)
            return ReadOutcome::failure(appleEventError(Code::noSuchObject));
        return ReadOutcome::of(objectValue(session, {Reference::Kind::target, number}));
    }
    if (code == Finder::Property::collapsed)
        return ReadOutcome::of(ScriptingValue::plain(Value::fromBoolean(model.readCollapsed(number))));
    if (code == Finder::Property::resizable)
        return ReadOutcome::of(ScriptingValue::plain(Value::fromBoolean(window.resizable)));
    return ReadOutcome::failure(appleEventError(Code::noSuchObject));
}

// Finds the folder through its window each time, so an object obtained earlier answers for the
// folder the window shows now, and begins to fail once the window shows a virtual place or is
// gone.
ReadOutcome answerTarget(SimFileManagerModel& model, std::int32_t pid, std::uint32_t number, FourCharCode code)
{
    const SimFileManagerWindow* record = model.browserWindow(pid, number);
    if (!record || record->target.isVirtualPlace)
        return ReadOutcome::failure(appleEventError(Code::noSuchObject));
    if (const auto script = record->targetReads.find(code); script != record->targetReads.end())
        return ReadOutcome::scripted(script->second);
    if (code == Finder::Property::url)
        return ReadOutcome::of(ScriptingValue::plain(Value::fromText(record->target.url)));
    if (code == Finder::Property::labelIndex)
        return ReadOutcome::of(ScriptingValue::plain(Value::fromSigned(record->target.labelIndex)));
    return ReadOutcome::failure(appleEventError(Code::noSuchObject));
}

// Checks what stops any read before looking at the reference: first that a file manager runs,
// which fails without waiting, then the time-out.
ReadOutcome answerRead(SimDesktopState& state, const std::shared_ptr<Session>& session, Reference reference,
                       FourCharCode code, bool elements)
{
    SimFileManagerModel model(state);
    const std::vector<std::int32_t> processes = model.processes();
    if (processes.empty())
        return ReadOutcome::failure(appleEventError(Code::processNotFound));
    // A lag of 59 s answers after 59 s; 60 s or 90 s both fail after a wait of exactly 60 s, and
    // the model is not asked for the window or property.
    if (state.fileManager.lag >= SimScriptingBridge::timeout) {
        ReadOutcome timedOut = ReadOutcome::failure(appleEventError(Code::timedOut));
        timedOut.wait = SimScriptingBridge::timeout;
        return timedOut;
    }
    // The bridge talks to the first file manager it finds.
    const std::int32_t pid = processes.front();
    ReadOutcome outcome;
    switch (reference.kind) {
    case Reference::Kind::application:
        outcome = answerApplication(model, state.fileManager, session, pid, code, elements);
        break;
    case Reference::Kind::window:
        // Windows and folders offer no element lists, whatever the code.
        outcome = elements ? ReadOutcome::failure(appleEventError(Code::noSuchObject))
                           : answerWindow(model, session, pid, reference.window, code);
        break;
    case Reference::Kind::target:
        outcome = elements ? ReadOutcome::failure(appleEventError(Code::noSuchObject))
                           : answerTarget(model, pid, reference.window, code);
        break;
    }
    // Set after the switch so that failures such as noSuchObject wait the lag as well.
    outcome.wait = state.fileManager.lag;
    return outcome;
}

} // namespace

// Availability is checked here and not again on reads, so objects handed out earlier keep
// answering. A running file manager is not required: the object is still returned, and its reads
// fail with processNotFound.
std::shared_ptr<platform::ScriptingApplication> SimScriptingBridge::application(const QString& bundleIdentifier)
{
    const bool available = desktop_->answer(QStringLiteral("SBApplication.applicationWithBundleIdentifier"),
                                            [&](const SimDesktopState& state) {
                                                return bundleIdentifier == Finder::bundleIdentifier
                                                    && !state.fileManager.scriptingUnavailable;
                                            });
    if (!available)
        return nullptr;
    auto session = std::make_shared<Session>();
    session->desktop = desktop_;
    return std::make_shared<SimScriptingApplication>(std::move(session), Reference{});
}

} // namespace sorvan::sim
