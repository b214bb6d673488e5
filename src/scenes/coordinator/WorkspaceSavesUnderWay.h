#pragma once

#include "foundation/Observable.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace sorvan {

// One editor's save that has started and not ended: the Scene it writes (null for one never
// saved) and its name as the editor held it when the save started.
struct WorkspaceSaveUnderWay {
    QUuid workspaceID;
    QString name;

    friend bool operator==(const WorkspaceSaveUnderWay&, const WorkspaceSaveUnderWay&) = default;
};

// The editors' saves under way, each from its start until it ends, whatever becomes of the
// editor meanwhile (closed while the disk held the save, or replaced): a quit asks about them
// and a signal's quit names each in the log, as their changes would be lost. Main actor only.
class WorkspaceSavesUnderWay final : public std::enable_shared_from_this<WorkspaceSavesUnderWay> {
public:
    // A save's place in the list, left when the entry goes (a moved-from one leaves nothing).
    class Entry {
    public:
        Entry() = default;
        Entry(std::weak_ptr<WorkspaceSavesUnderWay> saves, std::uint64_t number)
            : saves_(std::move(saves)), number_(number)
        {
        }
        ~Entry() { end(); }
        Entry(Entry&& other) noexcept : saves_(std::move(other.saves_)), number_(other.number_) { other.saves_.reset(); }
        Entry& operator=(Entry&& other) noexcept;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        // The save ended: it leaves the list now.
        void end();

    private:
        std::weak_ptr<WorkspaceSavesUnderWay> saves_;
        std::uint64_t number_ = 0;
    };

    static std::shared_ptr<WorkspaceSavesUnderWay> create();

    // Puts a save on the list until the returned entry goes.
    Entry begin(WorkspaceSaveUnderWay save);
    // In the order they started.
    std::vector<WorkspaceSaveUnderWay> saves() const;
    bool empty() const { return list_.value().empty(); }
    // Told whenever a save starts or ends.
    ObservationToken observe(std::function<void()> changed);

private:
    WorkspaceSavesUnderWay() = default;

    Observable<std::map<std::uint64_t, WorkspaceSaveUnderWay>> list_;
    std::uint64_t next_ = 0;
};

} // namespace sorvan
