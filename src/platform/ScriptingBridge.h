#pragma once

#include "platform/ErrorObject.h"
#include "platform/FourCharCode.h"
#include "platform/ScriptingValue.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace sorvan::platform {

// An object of another application as the scripting bridge reaches it. Every read sends
// one event and waits for its reply (the application's time-out applies); a read that
// fails yields nothing, tells the application's error delegate, and leaves the error as the
// object's last error.
class ScriptingObject {
public:
    virtual ~ScriptingObject() = default;

    // The property with the code ("pnam"), got at once; nothing when the read failed or the
    // property has no value.
    virtual std::optional<ScriptingValue> property(FourCharCode code) = 0;
    // The elements of the class with the code ("brow"), got at once as a list.
    virtual std::optional<ScriptingValue> elements(FourCharCode code) = 0;
    // The error of this object's last read; null when it succeeded.
    virtual std::shared_ptr<const ErrorObject> lastError() const = 0;
};

// The error delegate of a scripting application: told of every read of the application or
// of its objects whose event failed. It answers nothing, so the failed read yields nothing.
class ScriptingErrorDelegate {
public:
    virtual ~ScriptingErrorDelegate() = default;
    virtual void eventDidFail(const ErrorObject& error) = 0;
};

class ScriptingApplication : public ScriptingObject {
public:
    // Held weakly, as the platform holds its delegates: the owner keeps it alive.
    virtual void setDelegate(std::weak_ptr<ScriptingErrorDelegate> delegate) = 0;
};

// The scripting bridge of the platform.
class ScriptingBridge {
public:
    virtual ~ScriptingBridge() = default;

    // The application with the bundle identifier, or null when none can be made (it is not
    // installed). Making it sends nothing.
    virtual std::shared_ptr<ScriptingApplication> application(const QString& bundleIdentifier) = 0;
};

} // namespace sorvan::platform
