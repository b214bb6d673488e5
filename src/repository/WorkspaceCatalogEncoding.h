#pragma once

#include "model/WorkspaceCatalogDocument.h"

#include <QByteArray>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// The bytes of every Scene, receipt and journal entry as the catalog file holds them, kept
// beside the catalog in memory, so that a commit encodes only what it changed instead of the
// whole catalog. The file comes out byte for byte as encoding the whole document would give it:
// stored fingerprints depend on that layout.
class WorkspaceCatalogEncoding {
public:
    struct Encoded;

    // Encodes `document` for the file. An entry equal to the entry of the same identifier in
    // `kept`, the catalog this encoding was made with, reuses its bytes and its form as
    // stored; any other entry is encoded anew and decoded as reading it back gives it. An
    // encoding made for a catalog of another revision than `kept`'s (or none, after a load)
    // reuses nothing: equal lists of identifiers say nothing about the bytes behind them.
    // Throws json::EncodeError for a value JSON cannot hold, invalidDocument when the text
    // nests deeper than a load accepts, and json::DecodeError when it would not read back.
    Encoded encode(const WorkspaceCatalogDocument& document, const WorkspaceCatalogDocument& kept) const;

    // The bytes of one entry, two levels down in the file.
    struct Entry {
        QUuid id;
        QByteArray bytes;
        int depth = 0;
    };

private:
    // The revision of the catalog the encoding was made with; none before the first commit.
    std::optional<std::uint64_t> catalogRevision_;
    // Aligned with the lists of the catalog the encoding was made with.
    std::vector<Entry> workspaces_;
    std::vector<Entry> receipts_;
    std::vector<Entry> operations_;
};

struct WorkspaceCatalogEncoding::Encoded {
    QByteArray bytes; // the whole file
    WorkspaceCatalogDocument document; // what loading these bytes gives: dates in whole seconds
    WorkspaceCatalogEncoding encoding; // for the next commit after `document`
};

} // namespace sorvan
