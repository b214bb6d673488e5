/*
 * Edits a setup's JSON in memory and writes the result to a file. defaultSetupFile gives the
 * starting object, the setters change it in place, and writeSetupFile stores it. Qt's JSON values
 * are copies, so each setter takes nested objects out, changes them and puts them back level by
 * level; a level not put back would silently lose the change.
 */
#include "SetupFile.h"

#include "SorvanProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace sorvan::test {

QJsonObject defaultSetupFile()
{
    QFile file(SorvanProcess::defaultSetupPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that is not a JSON object also gives an empty object.
    return QJsonDocument::fromJson(file.readAll()).object();
}

void setInstalledApplication(QJsonObject& setup, const QString& bundleIdentifier, const QString& key,
                             const QJsonValue& value)
{
    QJsonArray installed = setup.value(QStringLiteral("installedApplications")).toArray();
    // The entry is a reference into the array, although declared by value, so assigning to it
    // below changes the array itself.
    for (auto entry : installed) {
        QJsonObject application = entry.toObject();
        if (application.value(QStringLiteral("bundleIdentifier")) == bundleIdentifier) {
            application.insert(key, value);
            entry = application;
        }
    }
    setup.insert(QStringLiteral("installedApplications"), installed);
}

void setWindowBounds(QJsonObject& setup, const QString& list, const QString& key, const QJsonValue& value,
                     const QRect& bounds)
{
    QJsonArray windows = setup.value(list).toArray();
    for (auto entry : windows) {
        QJsonObject window = entry.toObject();
        // JSON equality includes the type: the number 12 does not match the text "12".
        if (window.value(key) == value) {
            window.insert(QStringLiteral("bounds"),
                          QJsonObject{{QStringLiteral("x"), bounds.x()}, {QStringLiteral("y"), bounds.y()},
                                      {QStringLiteral("width"), bounds.width()},
                                      {QStringLiteral("height"), bounds.height()}});
            entry = window;
        }
    }
    setup.insert(list, windows);
}

void setWindowBehaviour(QJsonObject& setup, int ownerPID, const QJsonObject& behaviour)
{
    QJsonArray windows = setup.value(QStringLiteral("windows")).toArray();
    for (auto entry : windows) {
        QJsonObject window = entry.toObject();
        if (window.value(QStringLiteral("ownerPID")).toInt() == ownerPID) {
            // Replaces an earlier behaviour whole; the keys of the two are not merged.
            window.insert(QStringLiteral("behaviour"), behaviour);
            entry = window;
        }
    }
    setup.insert(QStringLiteral("windows"), windows);
}

QString writeSetupFile(const QTemporaryDir& folder, const QString& name, const QJsonObject& setup)
{
    // The temporary folder is by default deleted with its object, so `folder` has to outlive the
    // use of the returned path.
    const QString path = folder.filePath(name);
    QFile out(path);
    // Opening for writing empties an existing file, so a second setup of the same name replaces
    // the first.
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(setup).toJson()) < 0)
        return {};
    return path;
}

void bindSceneToTheSecondDesktop(QJsonObject& setup)
{
    QJsonObject catalog = setup.value(QStringLiteral("sceneCatalog")).toObject();
    QJsonArray scenes = catalog.value(QStringLiteral("workspaces")).toArray();
    QJsonObject scene = scenes.at(0).toObject();
    QJsonObject location = scene.value(QStringLiteral("location")).toObject();
    QJsonObject bound = location.value(QStringLiteral("bound")).toObject();
    QJsonObject place = bound.value(QStringLiteral("_0")).toObject();
    // The three entries describe one desktop and change together; the other entries of the place
    // stay as they were.
    place.insert(QStringLiteral("spaceID"), 3);
    place.insert(QStringLiteral("spaceUUID"), QStringLiteral("8B3B4D0E-6C5A-4C6F-9E0A-3F2B1D5C7A10"));
    place.insert(QStringLiteral("spaceLabel"), QStringLiteral("Desktop 2"));
    bound.insert(QStringLiteral("_0"), place);
    location.insert(QStringLiteral("bound"), bound);
    scene.insert(QStringLiteral("location"), location);
    scenes[0] = scene;
    catalog.insert(QStringLiteral("workspaces"), scenes);
    setup.insert(QStringLiteral("sceneCatalog"), catalog);
}

void setPrimaryDisplayHeight(QJsonObject& setup, int height)
{
    QJsonArray displays = setup.value(QStringLiteral("displays")).toArray();
    QJsonObject primary = displays.at(0).toObject();
    QJsonObject frame = primary.value(QStringLiteral("frame")).toObject();
    QJsonObject visible = primary.value(QStringLiteral("visibleFrame")).toObject();
    // The strip under the visible frame, kept whatever the new height, and so worked out before
    // the old one is overwritten. With a height of 982 and a visible frame at y 37, 875 high, it
    // is 70; at a new height of 800 the visible height becomes 800 - 37 - 70 = 693.
    const int below = frame.value(QStringLiteral("height")).toInt() - visible.value(QStringLiteral("y")).toInt()
                      - visible.value(QStringLiteral("height")).toInt();
    frame.insert(QStringLiteral("height"), height);
    visible.insert(QStringLiteral("height"), height - visible.value(QStringLiteral("y")).toInt() - below);
    primary.insert(QStringLiteral("frame"), frame);
    primary.insert(QStringLiteral("visibleFrame"), visible);
    displays[0] = primary;
    setup.insert(QStringLiteral("displays"), displays);
}

QJsonObject silentNotesInTheScene()
{
    QJsonObject setup = defaultSetupFile();
    // The silence is set on the installed application, while the Scene's member only names it: an
    // apply waits on Notes only with both changes.
    setInstalledApplication(setup, QStringLiteral("com.apple.Notes"), QStringLiteral("openNeverAnswers"), true);
    QJsonObject catalog = setup.value(QStringLiteral("sceneCatalog")).toObject();
    QJsonArray scenes = catalog.value(QStringLiteral("workspaces")).toArray();
    QJsonObject scene = scenes.at(0).toObject();
    QJsonArray members = scene.value(QStringLiteral("members")).toArray();
    QJsonObject member = members.at(0).toObject();
    QJsonObject descriptor = member.value(QStringLiteral("reopenDescriptor")).toObject();
    member.insert(QStringLiteral("applicationBundleIdentifier"), QStringLiteral("com.apple.Notes"));
    descriptor.insert(QStringLiteral("applicationBundleIdentifier"), QStringLiteral("com.apple.Notes"));
    // The base64 text holds the identifier too, and has to agree with the two set above.
    descriptor.insert(QStringLiteral("payloadJSON"),
                      QString::fromLatin1(QByteArray(R"({"bundleIdentifier":"com.apple.Notes"})").toBase64()));
    member.insert(QStringLiteral("reopenDescriptor"), descriptor);
    // Writes over an existing member, so the default setup must have been read and hold one.
    members[0] = member;
    scene.insert(QStringLiteral("members"), members);
    scenes[0] = scene;
    catalog.insert(QStringLiteral("workspaces"), scenes);
    setup.insert(QStringLiteral("sceneCatalog"), catalog);
    return setup;
}

QString setupWithSilentNotesInTheScene(const QTemporaryDir& folder)
{
    return writeSetupFile(folder, QStringLiteral("silent-notes-setup.json"), silentNotesInTheScene());
}

} // namespace sorvan::test
