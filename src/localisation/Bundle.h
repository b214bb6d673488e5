#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace sorvan::L10n {

// One language's table directory ("<code>.lproj") with its "Localizable" string table,
// read once when the bundle is opened and only read afterwards, so lookups need no lock.
class Bundle {
public:
    // The bundle at `directory`, or null when it is not a directory. A missing table reads
    // as empty; a table that cannot be read is logged and read as missing too. Repeated keys
    // (the later one wins) and odd escapes are logged once per table, by line.
    static std::shared_ptr<const Bundle> open(const QString& directory);

    const QString& path() const { return path_; }

    // The entry of the "Localizable" table under `key`, or `key` itself when there is none.
    QString localizedString(const QString& key) const;

private:
    Bundle(QString path, QHash<QString, QString> table);

    QString path_;
    QHash<QString, QString> table_;
};

} // namespace sorvan::L10n
