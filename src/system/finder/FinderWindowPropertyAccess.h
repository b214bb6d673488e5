#pragma once

#include "foundation/Task.h"
#include "model/FinderWindowPreviewIdentity.h"
#include "platform/AppleEventDescriptor.h"
#include "system/finder/FinderWindowBounds.h"
#include "system/finder/FinderWindowControlOperation.h"
#include "system/finder/FinderWindowProperty.h"

#include <cstdint>
#include <vector>

namespace sorvan {

// Reads and writes of the scripted properties of one file-manager window, each checked first
// against the file-manager process the window was found in. Every failure is a
// FinderWindowControlFailure naming the window and the action it served.
class FinderWindowPropertyAccess {
public:
    virtual ~FinderWindowPropertyAccess() = default;

    // The check before an action: the same process, the window listed exactly once. Returns
    // the file manager's window ids, front to back.
    virtual Task<std::vector<std::int64_t>> validateWindow(FinderWindowPreviewIdentity identity,
                                                           FinderWindowControlOperation operation) = 0;
    // The collapsed or resizable property; only a Boolean answer counts.
    virtual Task<bool> readBoolean(FinderWindowProperty property, FinderWindowPreviewIdentity identity,
                                   FinderWindowControlOperation operation) = 0;
    virtual Task<FinderWindowBounds> readBounds(FinderWindowPreviewIdentity identity,
                                                FinderWindowControlOperation operation) = 0;
    virtual Task<void> writeBounds(FinderWindowBounds bounds, FinderWindowPreviewIdentity identity,
                                   FinderWindowControlOperation operation) = 0;
    // Sets the property to the value; the reply's content is not looked at.
    virtual Task<void> setProperty(platform::AppleEventDescriptor value, FinderWindowProperty property,
                                   FinderWindowPreviewIdentity identity, FinderWindowControlOperation operation) = 0;
};

} // namespace sorvan
