#include "SceneApplyOnDisplay.h"

#include "ScreenProbe.h"
#include "SetupFile.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sorvan::test {

bool SceneApplyOnDisplay::clickTheScenesCard()
{
    const auto drawer = openDrawer();
    if (!drawer)
        return false;
    // Along the header and down the sidebar: over a Finder card the drawer would grow its
    // preview pane, and a click while it grows is not what these journeys are about.
    x().glideTo(drawer->geometry.topLeft() + QPoint(37, 40));
    x().glideTo(drawer->geometry.topLeft() + QPoint(37, 226));
    x().click();
    const QPoint card = drawer->geometry.topLeft() + QPoint(191, 139);
    if (!sorvan().waitUntil([&] {
            return shareOf(x().capture(), QRect(card - QPoint(60, 30), QSize(120, 60)), QColor(0xba, 0xcb, 0xcf), 24)
                   > 0.3;
        }))
        return false;
    x().glideTo(card);
    x().click();
    return true;
}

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
    descriptor.insert(QStringLiteral("payloadJSON"),
                      QString::fromLatin1(QByteArray(R"({"bundleIdentifier":"com.apple.Notes"})").toBase64()));
    member.insert(QStringLiteral("reopenDescriptor"), descriptor);
    members[0] = member;
    scene.insert(QStringLiteral("members"), members);
    scenes[0] = scene;
    catalog.insert(QStringLiteral("workspaces"), scenes);
    setup.insert(QStringLiteral("sceneCatalog"), catalog);
    return writeSetupFile(folder, QStringLiteral("silent-notes-setup.json"), setup);
}

} // namespace sorvan::test
