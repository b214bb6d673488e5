#pragma once

#include "foundation/Actor.h"
#include "system/finder/FinderControlEnvironment.h"
#include "system/finder/FinderWindowPropertyAccess.h"

#include <memory>

namespace sorvan {

// The property reads and writes of file-manager windows, one event each (waiting for the
// reply up to three seconds), after the file-manager process check. A failed send is logged
// (category "FinderControl"); no other failure is. It keeps nothing between operations.
//
// An actor: every operation but validateWindow runs on its strand in one step, blocking it
// while the file manager answers; validateWindow waits once, for the id read of a fresh
// enumerator, and other operations may run meanwhile. Owned by shared_ptr.
class FinderAppleEventWindowPropertyAccess final
    : public Actor,
      public FinderWindowPropertyAccess,
      public std::enable_shared_from_this<FinderAppleEventWindowPropertyAccess> {
public:
    // base: the executor the actor's strand serialises on. Uses the environment's workspace,
    // events and enumerators.
    FinderAppleEventWindowPropertyAccess(const Executor& base, FinderControlEnvironment environment);

    Task<std::vector<std::int64_t>> validateWindow(FinderWindowPreviewIdentity identity,
                                                   FinderWindowControlOperation operation) override;
    Task<bool> readBoolean(FinderWindowProperty property, FinderWindowPreviewIdentity identity,
                           FinderWindowControlOperation operation) override;
    Task<FinderWindowBounds> readBounds(FinderWindowPreviewIdentity identity,
                                        FinderWindowControlOperation operation) override;
    Task<void> writeBounds(FinderWindowBounds bounds, FinderWindowPreviewIdentity identity,
                           FinderWindowControlOperation operation) override;
    Task<void> setProperty(platform::AppleEventDescriptor value, FinderWindowProperty property,
                           FinderWindowPreviewIdentity identity, FinderWindowControlOperation operation) override;
    // The direct object of the reply to a read of the property.
    Task<platform::AppleEventDescriptor> getProperty(FinderWindowProperty property, FinderWindowPreviewIdentity identity,
                                                     FinderWindowControlOperation operation);

private:
    Task<std::vector<std::int64_t>> validateWindowOnActor(FinderWindowPreviewIdentity identity,
                                                          FinderWindowControlOperation operation);
    bool readBooleanOnActor(FinderWindowProperty property, const FinderWindowPreviewIdentity& identity,
                            FinderWindowControlOperation operation);
    FinderWindowBounds readBoundsOnActor(const FinderWindowPreviewIdentity& identity,
                                         FinderWindowControlOperation operation);
    void writeBoundsOnActor(const FinderWindowBounds& bounds, const FinderWindowPreviewIdentity& identity,
                            FinderWindowControlOperation operation);
    void setPropertyOnActor(const platform::AppleEventDescriptor& value, FinderWindowProperty property,
                            const FinderWindowPreviewIdentity& identity, FinderWindowControlOperation operation);
    platform::AppleEventDescriptor getPropertyOnActor(FinderWindowProperty property,
                                                      const FinderWindowPreviewIdentity& identity,
                                                      FinderWindowControlOperation operation);

    FinderControlEnvironment environment_;
};

} // namespace sorvan
