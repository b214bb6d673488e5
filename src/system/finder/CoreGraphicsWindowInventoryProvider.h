#pragma once

#include "foundation/Actor.h"
#include "platform/WindowList.h"
#include "system/finder/WindowServerInventoryProviding.h"

#include <memory>

namespace sorvan {

// Reads the window server's list of all windows, all or nothing: one record without a window
// number or owner process fails the whole read with the count of such records. Each failure
// is logged once at error level (category "WindowServerInventory"). It keeps nothing between
// reads. An actor: reads run one at a time on its strand, never on the main actor. Owned by
// shared_ptr; a read holds the provider until it has run.
class CoreGraphicsWindowInventoryProvider final
    : public Actor,
      public WindowServerInventoryProviding,
      public std::enable_shared_from_this<CoreGraphicsWindowInventoryProvider> {
public:
    // base: the executor the actor's strand serialises on.
    CoreGraphicsWindowInventoryProvider(const Executor& base, std::shared_ptr<platform::WindowList> windowList);

    Task<WindowServerInventoryResult> loadInventory() override;

private:
    WindowServerInventoryResult loadInventoryOnActor() const;

    std::shared_ptr<platform::WindowList> windowList_;
};

} // namespace sorvan
