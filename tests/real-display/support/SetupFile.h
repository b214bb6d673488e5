#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

namespace sorvan::test {

// The default setup file as JSON, for a test to change; empty when it cannot be read.
QJsonObject defaultSetupFile();

// Sets `key` of the installed application `bundleIdentifier` (a timing, a refusal to answer).
void setInstalledApplication(QJsonObject& setup, const QString& bundleIdentifier, const QString& key,
                             const QJsonValue& value);

// Moves the windows of `list` ("windows", "fileManagerWindows") whose `key` has `value` to
// `bounds` (top-left origin, points).
void setWindowBounds(QJsonObject& setup, const QString& list, const QString& key, const QJsonValue& value,
                     const QRect& bounds);

// Gives the windows of "windows" whose owner is `ownerPID` the window behaviour `behaviour`
// (how late they follow moves and resizes, for one).
void setWindowBehaviour(QJsonObject& setup, int ownerPID, const QJsonObject& behaviour);

// Writes `setup` as `name` into `folder`: its path, or empty when it could not be written.
QString writeSetupFile(const QTemporaryDir& folder, const QString& name, const QJsonObject& setup);

// Binds the first Scene of the catalog to the primary display's second desktop (Space 3,
// where Terminal's window is), while the person works on the first.
void bindSceneToTheSecondDesktop(QJsonObject& setup);

// Makes the primary display `height` points high, its menu bar kept.
void setPrimaryDisplayHeight(QJsonObject& setup, int height);

// The default setup with Notes, whose open requests the system never answers, in place of
// TextEdit in its Scene.
QJsonObject silentNotesInTheScene();
// That setup written into `folder`: its path, or empty.
QString setupWithSilentNotesInTheScene(const QTemporaryDir& folder);

} // namespace sorvan::test
