#pragma once

#include "platform/ErrorObject.h"
#include "platform/ScriptingBridge.h"

#include <mutex>
#include <optional>

namespace sorvan {

// The error delegate of one read of the file manager: the scripting bridge tells it of every
// event that failed, possibly on another thread, and the readers take the error after each
// read. It keeps only the last error.
class FinderScriptingErrorDelegate final : public platform::ScriptingErrorDelegate {
public:
    void eventDidFail(const platform::ErrorObject& error) override;

    // Forgets any error, before a read, so that an earlier failure never counts for it.
    void clear();
    // The last error since the last clear or take, which is forgotten.
    std::optional<platform::ErrorObject> take();

private:
    std::mutex lock_;
    std::optional<platform::ErrorObject> error_;
};

} // namespace sorvan
