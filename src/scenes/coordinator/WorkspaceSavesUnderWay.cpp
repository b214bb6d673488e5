/*
 * Keeps a numbered list of running saves. Starting one stores it under a fresh number and returns
 * an entry that knows the number and holds the list weakly; ending, replacing or destroying that
 * entry erases the number. Observers are attached to the same list.
 */
#include "scenes/coordinator/WorkspaceSavesUnderWay.h"

namespace sorvan {

WorkspaceSavesUnderWay::Entry& WorkspaceSavesUnderWay::Entry::operator=(Entry&& other) noexcept
{
    if (this != &other) {
        // This entry's own save must leave the list before its number is overwritten, or nothing
        // could erase it later.
        end();
        saves_ = std::exchange(other.saves_, {});
        number_ = other.number_;
    }
    return *this;
}

void WorkspaceSavesUnderWay::Entry::end()
{
    // Emptying `saves_` first makes a second call find no list and do nothing.
    if (const std::shared_ptr<WorkspaceSavesUnderWay> saves = std::exchange(saves_, {}).lock()) {
        saves->list_.edit([this](auto& list) { return list.erase(number_) > 0; });
    }
}

std::shared_ptr<WorkspaceSavesUnderWay> WorkspaceSavesUnderWay::create()
{
    return std::shared_ptr<WorkspaceSavesUnderWay>(new WorkspaceSavesUnderWay());
}

WorkspaceSavesUnderWay::Entry WorkspaceSavesUnderWay::begin(WorkspaceSaveUnderWay save)
{
    // Unsigned: it wraps instead of overflowing, long after any save has ended.
    const std::uint64_t number = next_++;
    list_.modify([&](auto& list) { list[number] = std::move(save); });
    return Entry(weak_from_this(), number);
}

std::vector<WorkspaceSaveUnderWay> WorkspaceSavesUnderWay::saves() const
{
    std::vector<WorkspaceSaveUnderWay> saves;
    for (const auto& [number, save] : list_.value()) {
        saves.push_back(save);
    }
    return saves;
}

ObservationToken WorkspaceSavesUnderWay::observe(std::function<void()> changed)
{
    return list_.observe([changed = std::move(changed)](const auto&) {
        if (changed) {
            changed();
        }
    });
}

} // namespace sorvan
