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

struct StringsFileError {
    qsizetype line = 0; // counted from 1
    QString reason;
};

// Parses a string table in the `"key" = "value";` format: UTF-8 (an optional byte-order
// mark), /* */ and // comments, and the escapes \" \\ \' \n \r \t \0 and \uXXXX / \UXXXX.
// Strict: anything else, invalid UTF-8, an unpaired surrogate or a repeated key is an error,
// so a damaged table is never half used. Entries come back in file order.
std::variant<std::vector<StringsEntry>, StringsFileError> parseStringsFile(QByteArrayView bytes);

} // namespace sorvan::L10n
