/*
 * Writes a setup in which the first member of the first Scene is Notes, marked to leave its open
 * requests unanswered. Qt's JSON values are copies, so each level is taken out, changed and put
 * back into its parent, innermost first.
 */
#include "SceneApplyOnDisplay.h"

#include "SetupFile.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sorvan::test {

QString setupWithSilentNotesInTheScene(const QTemporaryDir& folder)
{
    QJsonObject setup = defaultSetupFile();
    setInstalledApplication(setup, QStringLiteral("com.apple.Notes"), QStringLiteral("openNeverAnswers"), true);
    QJsonObject catalog = setup.value(QStringLiteral("sceneCatalog")).toObject();
    QJsonArray scenes = catalog.value(QStringLiteral("workspaces")).toArray();
    QJsonObject scene = scenes.at(0).toObject();
    QJsonArray members = scene.value(QStringLiteral("members")).toArray();
    QJsonObject member = members.at(0).toObject();
    QJsonObject descriptor = member.value(QStringLiteral("reopenDescriptor")).toObject();
    member.insert(QStringLiteral("applicationBundleIdentifier"), QStringLiteral("com.apple.Notes"));
    descriptor.insert(QStringLiteral("applicationBundleIdentifier"), QStringLiteral("com.apple.Notes"));
    // The payload is JSON text in base64 and names the application once more: it has to agree with
    // the two identifiers set above.
    descriptor.insert(QStringLiteral("payloadJSON"),
                      QString::fromLatin1(QByteArray(R"({"bundleIdentifier":"com.apple.Notes"})").toBase64()));
    member.insert(QStringLiteral("reopenDescriptor"), descriptor);
    // Overwrites an existing element, so the setup must hold a Scene with a member.
    members[0] = member;
    scene.insert(QStringLiteral("members"), members);
    scenes[0] = scene;
    catalog.insert(QStringLiteral("workspaces"), scenes);
    setup.insert(QStringLiteral("sceneCatalog"), catalog);
    return writeSetupFile(folder, QStringLiteral("silent-notes-setup.json"), setup);
}

} // namespace sorvan::test
