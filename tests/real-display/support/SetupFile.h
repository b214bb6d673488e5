#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTemporaryDir>

namespace sorvan::test {

// The default setup file as JSON, for a test to change; empty when it cannot be read.
QJsonObject defaultSetupFile();

// Sets `key` of the installed application `bundleIdentifier` (a timing, a refusal to answer).
void setInstalledApplication(QJsonObject& setup, const QString& bundleIdentifier, const QString& key,
                             const QJsonValue& value);

// Writes `setup` as `name` into `folder`: its path, or empty when it could not be written.
QString writeSetupFile(const QTemporaryDir& folder, const QString& name, const QJsonObject& setup);

// The default setup with Notes, whose open requests the system never answers, in place of
// TextEdit in its Scene, written into `folder`: its path, or empty.
QString setupWithSilentNotesInTheScene(const QTemporaryDir& folder);

} // namespace sorvan::test
