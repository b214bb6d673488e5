#include "repository/WorkspaceCatalogEncoding.h"

#include "foundation/Json.h"
#include "repository/WorkspaceRepository.h"
#include "repository/WorkspaceValidationFailure.h"

#include <QByteArrayView>
#include <QHash>

#include <algorithm>
#include <array>
#include <optional>

namespace sorvan {

namespace {

using Entry = WorkspaceCatalogEncoding::Entry;

// Every entry lies inside the root object and its list.
constexpr int entryNesting = 2;
constexpr QByteArrayView entryIndent = "    ";
constexpr QByteArrayView emptyList = "[]";

QUuid idOf(const WorkspaceDefinition& definition)
{
    return definition.workspaceID;
}

QUuid idOf(const WorkspaceOperationReceipt& receipt)
{
    return receipt.operationID;
}

QUuid idOf(const WorkspaceMigrationOperation& operation)
{
    return operation.intent.operationID;
}

// `text` as the encoder writes it two levels down: every line after the first indented two
// steps further. JSON text escapes line breaks inside strings, so each one is layout.
QByteArray nested(const QByteArray& text)
{
    QByteArray result;
    result.reserve(text.size() + text.count('\n') * entryIndent.size());
    qsizetype start = 0;
    for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', start)) {
        result.append(text.constData() + start, end + 1 - start);
        result.append(entryIndent);
        start = end + 1;
    }
    result.append(text.constData() + start, text.size() - start);
    return result;
}

// Records whose every field reads back from the file exactly as it went in: no dates (cut to
// whole seconds), no numbers with a fraction, no texts (a lone surrogate does not survive).
// Such a record encoded anew is kept as it is instead of being read back.
template <class Record>
constexpr bool readsBackUnchanged = false;
template <>
constexpr bool readsBackUnchanged<WorkspaceOperationReceipt> = true;

// One list of the catalog, entry by entry: construction encodes what is not kept unchanged,
// stored() gives what reading that back gives.
template <class Record>
class ListEncoding {
public:
    // `reusable`: the kept entries were made for `kept`.
    ListEncoding(const std::vector<Record>& records, const std::vector<Record>& kept,
                 const std::vector<Entry>& keptEntries, bool reusable)
        : records_(records)
    {
        const bool aligned = reusable && keptEntries.size() == kept.size();
        QHash<QUuid, std::size_t> keptIndex;
        const auto keptPosition = [&](std::size_t index, const QUuid& id) -> std::optional<std::size_t> {
            if (!aligned)
                return std::nullopt;
            // A commit changes a list at one place at most; the rest keeps its position.
            if (index < keptEntries.size() && keptEntries[index].id == id)
                return index;
            if (keptIndex.isEmpty()) {
                for (std::size_t position = 0; position < keptEntries.size(); ++position)
                    keptIndex.insert(keptEntries[position].id, position);
            }
            const auto found = keptIndex.constFind(id);
            return found == keptIndex.cend() ? std::nullopt : std::optional<std::size_t>(*found);
        };
        entries_.reserve(records.size());
        reused_.reserve(records.size());
        if constexpr (!readsBackUnchanged<Record>)
            values_.resize(records.size());
        for (std::size_t index = 0; index < records.size(); ++index) {
            const Record& record = records[index];
            const std::optional<std::size_t> position = keptPosition(index, idOf(record));
            if (position && kept[*position] == record) {
                entries_.push_back(keptEntries[*position]);
                reused_.push_back(&kept[*position]);
                continue;
            }
            json::Value value = record.toJson();
            entries_.push_back({idOf(record), nested(WorkspaceRepository::encode(value)), json::depth(value)});
            reused_.push_back(nullptr);
            if constexpr (!readsBackUnchanged<Record>)
                values_[index] = std::move(value);
        }
    }

    int depth() const
    {
        int deepest = 0;
        for (const Entry& entry : entries_)
            deepest = std::max(deepest, entry.depth);
        return deepest;
    }

    // The records as loading the file gives them. The encoded value holds what the text holds
    // (dates already in whole seconds, texts already converted) and encoding refused any
    // number the text could not give back, so decoding it gives what parsing the text would,
    // with the same refusals, without parsing it again.
    std::vector<Record> stored() const
    {
        std::vector<Record> records;
        records.reserve(entries_.size());
        for (std::size_t index = 0; index < entries_.size(); ++index) {
            if (reused_[index])
                records.push_back(*reused_[index]);
            else if constexpr (readsBackUnchanged<Record>)
                records.push_back(records_[index]);
            else
                records.push_back(Record::fromJson(json::Decoder(values_[index])));
        }
        return records;
    }

    qsizetype size() const
    {
        qsizetype size = 2 * emptyList.size() + 8;
        for (const Entry& entry : entries_)
            size += entry.bytes.size() + entryIndent.size() + 2;
        return size;
    }

    // The list as the encoder writes it as a value of the root object.
    void appendTo(QByteArray& file) const
    {
        if (entries_.empty()) {
            file.append(emptyList);
            return;
        }
        file.append("[\n");
        for (std::size_t index = 0; index < entries_.size(); ++index) {
            file.append(entryIndent);
            file.append(entries_[index].bytes);
            file.append(index + 1 < entries_.size() ? ",\n" : "\n");
        }
        file.append("  ]");
    }

    std::vector<Entry> takeEntries() { return std::move(entries_); }

private:
    const std::vector<Record>& records_;
    std::vector<Entry> entries_;
    std::vector<const Record*> reused_; // the kept record, or null when encoded anew
    std::vector<json::Value> values_; // for the records encoded anew that are read back
};

// Where a list's value lies in the frame, the document encoded with its three lists empty.
qsizetype listSlot(const QByteArray& frame, QByteArrayView key)
{
    const qsizetype at = frame.indexOf(key);
    return at < 0 ? -1 : frame.indexOf(emptyList, at + key.size());
}

} // namespace

WorkspaceCatalogEncoding::Encoded WorkspaceCatalogEncoding::encode(const WorkspaceCatalogDocument& document,
                                                                   const WorkspaceCatalogDocument& kept) const
{
    const bool reusable = catalogRevision_ == kept.catalogRevision;
    ListEncoding<WorkspaceOperationReceipt> receipts(document.completedOperations, kept.completedOperations,
                                                     receipts_, reusable);
    ListEncoding<WorkspaceMigrationOperation> operations(document.migrationOperations, kept.migrationOperations,
                                                         operations_, reusable);
    ListEncoding<WorkspaceDefinition> workspaces(document.workspaces, kept.workspaces, workspaces_, reusable);
    WorkspaceCatalogDocument frame;
    frame.schemaVersion = document.schemaVersion;
    frame.catalogRevision = document.catalogRevision;
    const json::Value frameValue = frame.toJson();
    const QByteArray frameText = WorkspaceRepository::encode(frameValue);

    // The loader refuses deeper text, so committing it would lose the whole catalog at the
    // next start.
    const int deepestEntry = std::max({receipts.depth(), operations.depth(), workspaces.depth()});
    if (std::max(json::depth(frameValue), entryNesting + deepestEntry) > json::defaultMaxDepth)
        validation::failInvalid(QStringLiteral("布局层级过深"));

    Encoded result;
    result.document = WorkspaceRepository::decodeDocument(frameText);
    result.document.completedOperations = receipts.stored();
    result.document.migrationOperations = operations.stored();
    result.document.workspaces = workspaces.stored();

    // Sorted keys put the three lists in this order.
    const std::array<qsizetype, 3> slots{listSlot(frameText, "\"completedOperations\""),
                                         listSlot(frameText, "\"migrationOperations\""),
                                         listSlot(frameText, "\"workspaces\"")};
    if (slots[0] < 0 || slots[1] <= slots[0] || slots[2] <= slots[1]) {
        // Not the frame this code knows: the whole document, the slow way.
        result.bytes = WorkspaceRepository::encode(result.document.toJson());
    } else {
        QByteArray& file = result.bytes;
        file.reserve(frameText.size() + receipts.size() + operations.size() + workspaces.size());
        const auto copyFrame = [&](qsizetype from, qsizetype to) { file.append(frameText.constData() + from, to - from); };
        copyFrame(0, slots[0]);
        receipts.appendTo(file);
        copyFrame(slots[0] + emptyList.size(), slots[1]);
        operations.appendTo(file);
        copyFrame(slots[1] + emptyList.size(), slots[2]);
        workspaces.appendTo(file);
        copyFrame(slots[2] + emptyList.size(), frameText.size());
    }
    result.encoding.catalogRevision_ = result.document.catalogRevision;
    result.encoding.receipts_ = receipts.takeEntries();
    result.encoding.operations_ = operations.takeEntries();
    result.encoding.workspaces_ = workspaces.takeEntries();
    return result;
}

} // namespace sorvan
