#pragma once

#include "foundation/VariantCase.h"
#include "system/finder/WindowServerInventory.h"
#include "system/finder/WindowServerInventoryFailure.h"

#include <type_traits>
#include <variant>

namespace sorvan {

// A read of the window server's list: the whole list, or why there is none. A partial list
// is never handed out.
class WindowServerInventoryResult {
public:
    struct Available {
        WindowServerInventory inventory;
        friend bool operator==(const Available&, const Available&) = default;
    };
    struct Unavailable {
        WindowServerInventoryFailure failure;
        friend bool operator==(const Unavailable&, const Unavailable&) = default;
    };
    using Case = std::variant<Available, Unavailable>;

    // For the task machinery, which needs a default; every read names its case.
    WindowServerInventoryResult() = default;
    // One of the two cases, built in place.
    template <class Alternative>
        requires VariantAlternative<Alternative, Case>
    WindowServerInventoryResult(Alternative value) : case_(std::in_place_type<Alternative>, std::move(value))
    {
    }
    static WindowServerInventoryResult available(WindowServerInventory inventory)
    {
        return Available{std::move(inventory)};
    }
    static WindowServerInventoryResult unavailable(WindowServerInventoryFailure failure)
    {
        return Unavailable{std::move(failure)};
    }

    const Case& cases() const { return case_; }
    // The inventory, or null when the read failed.
    const WindowServerInventory* inventory() const;
    // The failure, or null when the read succeeded.
    const WindowServerInventoryFailure* failure() const;

    friend bool operator==(const WindowServerInventoryResult&, const WindowServerInventoryResult&) = default;

private:
    Case case_;
};

inline const WindowServerInventory* WindowServerInventoryResult::inventory() const
{
    const auto* available = std::get_if<Available>(&case_);
    return available ? &available->inventory : nullptr;
}

inline const WindowServerInventoryFailure* WindowServerInventoryResult::failure() const
{
    const auto* unavailable = std::get_if<Unavailable>(&case_);
    return unavailable ? &unavailable->failure : nullptr;
}

} // namespace sorvan
