#pragma once

#include "platform/FourCharCode.h"
#include "platform/ScriptingBridge.h"
#include "system/finder/FinderEnumerationFailure.h"
#include "system/finder/FinderMetadataState.h"
#include "system/finder/FinderScriptingErrorDelegate.h"
#include "system/finder/FinderTagColor.h"
#include "system/finder/FinderWindowLocation.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan {

// The reads of one operation on the file manager's scripting objects, one event each. Every
// read clears the operation's error delegate first, so an earlier failure never counts for
// it; an error the delegate was told of wins over the object's last error. A read that fails
// names its step and, except the id read, the window it was reading.
class FinderScriptingReader {
public:
    // The delegate is the one set on the operation's scripting application.
    explicit FinderScriptingReader(std::shared_ptr<FinderScriptingErrorDelegate> delegate);

    // The browser windows, front to back. Throws (and logs) when the list cannot be read or
    // holds anything but scripting objects.
    std::vector<platform::ScriptingObjectRef> browserWindows(platform::ScriptingObject& application);

    // The window's id. Throws without a window id; only an answer of the wrong kind is
    // logged, since the callers report the other failures themselves.
    std::int64_t readNumber(platform::ScriptingObject& window);

    // The rest keep a failure in the state they return, after logging it once.
    FinderMetadataState<QString> readString(platform::ScriptingObject& window, std::int64_t windowID);

    // What the window shows: the location and the label colour of its target. A target that
    // cannot be read makes both unavailable with the same failure.
    struct TargetReading {
        FinderMetadataState<FinderWindowLocation> location;
        FinderMetadataState<std::optional<FinderTagColor>> tagColor;
    };
    TargetReading readObject(platform::ScriptingObject& window, std::int64_t windowID);

    // The target's URL: a file URL shows its decoded path, any other text shows as it came;
    // an empty text is the wrong kind.
    FinderMetadataState<FinderWindowLocation> readValue(platform::ScriptingObject& target, std::int64_t windowID);
    // The target's label index 0 (no label) to 7.
    FinderMetadataState<std::optional<FinderTagColor>> readLabelIndex(platform::ScriptingObject& target,
                                                                      std::int64_t windowID);
    // A Boolean property; only a real Boolean counts, not a number.
    FinderMetadataState<bool> readBoolean(platform::FourCharCode code, FinderEnumerationStage stage,
                                          platform::ScriptingObject& window, std::int64_t windowID);

private:
    std::shared_ptr<FinderScriptingErrorDelegate> delegate_;
};

// One error line (category "FinderEnumeration") for a failed read; the platform's error
// description is private.
void logFinderEnumerationFailure(const FinderEnumerationFailure& failure);

} // namespace sorvan
