/*
 * Loads one language's string table from disk and answers lookups from memory. Bundle::open checks
 * the directory, then readTable parses the file, logs what is wrong or odd in it and builds the
 * hash the Bundle keeps. A missing, unreadable or malformed file gives an empty table rather than
 * no bundle, so lookups in it return their keys.
 */
#include "localisation/Bundle.h"

#include "foundation/Log.h"
#include "localisation/StringsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace sorvan::L10n {
namespace {

// Constant-initialised: a lookup may build the bundles while other files' statics are still
// being initialised, before a QString here would be.
constexpr QLatin1StringView tableFileName("Localizable.strings");

QString lineList(const std::vector<qsizetype>& lines)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    for (const qsizetype line : lines)
        texts.append(QString::number(line));
    return texts.join(u',');
}

QHash<QString, QString> readTable(const QString& directory)
{
    const QString fileName = QDir(directory).filePath(QString(tableFileName));
    QFile file(fileName);
    // A directory without a table is accepted silently; an error is logged only for a file that
    // exists but cannot be opened.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        logError(lcLocalization(), "event=stringTableUnreadable path=%1 reason=%2", fileName, file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    const auto parsed = parseStringsFile(bytes);
    // A parse error discards the whole table, including entries before the reported line.
    if (const auto* error = std::get_if<StringsFileError>(&parsed)) {
        logError(lcLocalization(), "event=stringTableMalformed path=%1 line=%2 reason=%3", fileName, error->line,
                 error->reason);
        return {};
    }
    const auto& read = std::get<StringsTable>(parsed);
    // Lines only: keys and values are user texts.
    if (!read.repeatedKeyLines.empty()) {
        logNotice(lcLocalization(), "event=stringTableRepeatedKeys path=%1 count=%2 lines=%3", fileName,
                  read.repeatedKeyLines.size(), lineList(read.repeatedKeyLines));
    }
    if (!read.unknownEscapeLines.empty()) {
        logNotice(lcLocalization(), "event=stringTableUnknownEscapes path=%1 count=%2 lines=%3", fileName,
                  read.unknownEscapeLines.size(), lineList(read.unknownEscapeLines));
    }
    QHash<QString, QString> table;
    // insert replaces the value of a key already present, so walking the entries forwards lets the
    // later repeat win.
    for (const auto& entry : read.entries)
        table.insert(entry.key, entry.value);
    return table;
}

} // namespace

std::shared_ptr<const Bundle> Bundle::open(const QString& directory)
{
    if (!QFileInfo(directory).isDir())
        return nullptr;
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<const Bundle>(new Bundle(directory, readTable(directory)));
}

Bundle::Bundle(QString path, QHash<QString, QString> table) : path_(std::move(path)), table_(std::move(table)) {}

QString Bundle::localizedString(const QString& key) const
{
    const auto found = table_.constFind(key);
    // An entry with an empty value is found and returned as empty; only an absent key returns
    // itself. L10n::text relies on this to detect a missing entry.
    return found == table_.constEnd() ? key : *found;
}

} // namespace sorvan::L10n
