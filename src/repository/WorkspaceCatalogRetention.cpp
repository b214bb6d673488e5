#include "repository/WorkspaceCatalogRetention.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace sorvan::WorkspaceCatalogRetention {

namespace {

template <class Record>
void keepOnly(std::vector<Record>& records, const std::vector<bool>& kept)
{
    std::size_t next = 0;
    for (std::size_t index = 0; index < records.size(); ++index) {
        if (kept[index]) {
            if (next != index)
                records[next] = std::move(records[index]);
            ++next;
        }
    }
    records.resize(next);
}

// Whether the commit of `document` writes `operation`: it is new, or differs from the entry of
// its identifier in `previous`.
class WrittenOperations {
public:
    explicit WrittenOperations(const WorkspaceCatalogDocument& previous) : previous_(previous.migrationOperations) {}

    bool contains(const WorkspaceMigrationOperation& operation, std::size_t index)
    {
        const QUuid& id = operation.intent.operationID;
        // Commits change a list at one place at most; the rest keeps its position.
        if (index < previous_.size() && previous_[index].intent.operationID == id)
            return !(previous_[index] == operation);
        if (byID_.isEmpty()) {
            for (std::size_t position = 0; position < previous_.size(); ++position)
                byID_.insert(previous_[position].intent.operationID, position);
        }
        const auto found = byID_.constFind(id);
        return found == byID_.cend() || !(previous_[*found] == operation);
    }

private:
    const std::vector<WorkspaceMigrationOperation>& previous_;
    QHash<QUuid, std::size_t> byID_;
};

} // namespace

void prune(WorkspaceCatalogDocument& document, const WorkspaceCatalogDocument& previous)
{
    const std::uint64_t revision = document.catalogRevision;
    const auto outsideWindow = [&](const WorkspaceOperationReceipt& receipt) {
        return revision > receiptWindow && receipt.catalogRevision < revision - receiptWindow;
    };
    std::vector<WorkspaceOperationReceipt>& receipts = document.completedOperations;
    std::vector<WorkspaceMigrationOperation>& operations = document.migrationOperations;

    // Finished migrations, most recently finished first: those this commit writes, then by
    // date; of equal dates, the later in the list.
    std::vector<std::size_t> finished;
    for (std::size_t index = 0; index < operations.size(); ++index) {
        if (operations[index].status != WorkspaceMigrationStatus::active)
            finished.push_back(index);
    }
    // Telling what the commit writes compares whole entries: only worth it when some may go.
    std::vector<bool> written(operations.size(), false);
    if (finished.size() > finishedMigrationsKept) {
        WrittenOperations writtenNow(previous);
        for (const std::size_t index : finished)
            written[index] = writtenNow.contains(operations[index], index);
    }
    std::sort(finished.begin(), finished.end(), [&](std::size_t a, std::size_t b) {
        if (written[a] != written[b])
            return bool(written[a]);
        const QDateTime& dateA = operations[a].updatedAt;
        const QDateTime& dateB = operations[b].updatedAt;
        return dateA == dateB ? a > b : dateA > dateB;
    });

    // A migration's completion identifier names the receipt that rule ties to it.
    QHash<QUuid, std::size_t> byCompletion;
    for (std::size_t index = 0; index < operations.size(); ++index)
        byCompletion.insert(operations[index].completionOperationID, index);
    std::vector<bool> tied(operations.size(), false);
    std::vector<bool> tiedInWindow(operations.size(), false);
    for (const WorkspaceOperationReceipt& receipt : receipts) {
        const auto found = byCompletion.constFind(receipt.operationID);
        if (found == byCompletion.cend())
            continue;
        tied[*found] = true;
        tiedInWindow[*found] = tiedInWindow[*found] || !outsideWindow(receipt);
    }

    std::vector<bool> keptOperations(operations.size(), true);
    for (std::size_t rank = finishedMigrationsKept; rank < finished.size(); ++rank) {
        const std::size_t index = finished[rank];
        const bool completed = operations[index].status == WorkspaceMigrationStatus::completed;
        // A completed migration without its receipt is broken; validation must see it.
        keptOperations[index] = written[index] || tiedInWindow[index] || (completed && !tied[index]);
    }

    std::vector<bool> keptReceipts(receipts.size(), true);
    for (std::size_t index = 0; index < receipts.size(); ++index) {
        if (!outsideWindow(receipts[index]))
            continue;
        const auto found = byCompletion.constFind(receipts[index].operationID);
        keptReceipts[index] = found != byCompletion.cend() && keptOperations[*found];
    }

    keepOnly(receipts, keptReceipts);
    keepOnly(operations, keptOperations);
}

} // namespace sorvan::WorkspaceCatalogRetention
