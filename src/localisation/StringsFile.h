#pragma once

#include <QByteArrayView>
#include <QString>

#include <variant>
#include <vector>

namespace sorvan::L10n {

struct StringsEntry {
    QString key;
    QString value;
    friend bool operator==(const StringsEntry&, const StringsEntry&) = default;
};

// A table as read, with the lines where it was read leniently (lines counted from 1).
struct StringsTable {
    // One entry per key, in the order the keys first appear.
    std::vector<StringsEntry> entries;
    // Lines of entries whose key an earlier entry already had; the later value won.
    std::vector<qsizetype> repeatedKeyLines;
    // Lines holding an escape read leniently: an unknown escape \X (read as X), a \u without
    // four hex digits (read as u) or a lone surrogate (read as U+FFFD). Each line once.
    std::vector<qsizetype> unknownEscapeLines;
};

struct StringsFileError {
    qsizetype line = 0; // counted from 1; 0 when the whole file is at fault
    QString reason;
};

// Parses a string table in the `"key" = "value";` format: UTF-8 (an optional byte-order
// mark), /* */ and // comments, and the escapes \" \\ \' \n \r \t \0 and \uXXXX / \UXXXX.
// Translators' tables merged from several sources repeat keys and carry odd escapes, and
// refusing them would show the whole language untranslated; so those are read leniently and
// reported. Only a table that cannot be read at all is an error: invalid UTF-8, an
// unterminated string or comment, or an entry that is not `"key" = "value";`.
std::variant<StringsTable, StringsFileError> parseStringsFile(QByteArrayView bytes);

} // namespace sorvan::L10n
