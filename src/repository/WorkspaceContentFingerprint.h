#pragma once

#include "foundation/JsonError.h"
#include "repository/WorkspaceRepository.h"

#include <QByteArray>

namespace sorvan {

// Throws invalidDocument whose reason carries the encoder's description of the failure.
[[noreturn]] void failContentEncoding(const json::EncodeError& error);

// A record's content in the repository's encoding: what receipts store and what repeated
// requests and journal writes are compared by, byte for byte. A record that the encoder
// refuses (a NaN, a date beyond year 9999) fails with invalidDocument, never with the
// encoder's own error.
template <class Record>
QByteArray contentFingerprint(const Record& record)
{
    try {
        return WorkspaceRepository::encode(record.toJson());
    } catch (const json::EncodeError& error) {
        failContentEncoding(error);
    }
}

} // namespace sorvan
