// Two Scenes that share a window, applied a moment apart from their cards on an X server: the
// Scene applied last wins, and once it is said applied nothing moves its windows.
#include "RealDisplayTest.h"
#include "SetupFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

namespace sorvan::test {
namespace {

const QString hangingSceneID = QStringLiteral("5A1F7C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5C");
// From the drawer's top left: the second card lies one column right of the first.
const QPoint secondSceneCard = SorvanOnDisplay::firstSceneCard + QPoint(214, 0);

// The default setup with a second Scene, its card after the first's, that shares Safari with
// it and holds Notes, which never answers its launch: its apply waits for Notes until the
// launch is given up, then arranges Safari.
QJsonObject withAHangingSceneSharingSafari()
{
    QJsonObject setup = defaultSetupFile();
    setInstalledApplication(setup, QStringLiteral("com.apple.Notes"), QStringLiteral("openNeverAnswers"), true);
    QJsonObject catalog = setup.value(QStringLiteral("sceneCatalog")).toObject();
    QJsonArray scenes = catalog.value(QStringLiteral("workspaces")).toArray();
    QJsonObject hanging = scenes.at(0).toObject();
    hanging.insert(QStringLiteral("workspaceID"), hangingSceneID);
    hanging.insert(QStringLiteral("name"), hanging.value(QStringLiteral("name")).toString() + QStringLiteral(" 2"));
    QJsonArray members = hanging.value(QStringLiteral("members")).toArray();
    for (qsizetype index = 0; index < members.size(); ++index) {
        QJsonObject member = members.at(index).toObject();
        member.insert(QStringLiteral("memberID"), QStringLiteral("E0000000-0000-4000-8000-00000000001%1").arg(index));
        if (index == 0) {
            QJsonObject descriptor = member.value(QStringLiteral("reopenDescriptor")).toObject();
            member.insert(QStringLiteral("applicationBundleIdentifier"), QStringLiteral("com.apple.Notes"));
            descriptor.insert(QStringLiteral("applicationBundleIdentifier"), QStringLiteral("com.apple.Notes"));
            descriptor.insert(QStringLiteral("payloadJSON"),
                              QString::fromLatin1(QByteArray(R"({"bundleIdentifier":"com.apple.Notes"})").toBase64()));
            member.insert(QStringLiteral("reopenDescriptor"), descriptor);
        }
        members[index] = member;
    }
    hanging.insert(QStringLiteral("members"), members);
    scenes.append(hanging);
    catalog.insert(QStringLiteral("workspaces"), scenes);
    setup.insert(QStringLiteral("sceneCatalog"), catalog);
    return setup;
}

class SceneApplyDisplaced : public RealDisplayTest {};

// The Scene waiting on Notes, then 1.5 s later the Scene sharing Safari with it: the first
// stops, saying the other Scene was applied, and no window moves after the second is said
// applied, not even once Notes' launch is given up.
TEST_F(SceneApplyDisplaced, TheSceneAppliedLastWinsAndNothingMovesAfterItIsSaidApplied)
{
    const QTemporaryDir folder;
    const QString setup = writeSetupFile(folder, QStringLiteral("two-scenes-setup.json"), withAHangingSceneSharingSafari());
    ASSERT_FALSE(setup.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, setup));
    const auto drawer = openTheScenes();
    ASSERT_TRUE(drawer) << "the drawer did not show its Scenes";
    const QPoint first = drawer->geometry.topLeft() + firstSceneCard;
    const QPoint second = drawer->geometry.topLeft() + secondSceneCard;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return showsSceneCard(screen, second); }))
        << "the second Scene's card did not show";

    const qsizetype mark = sorvan().lineCount();
    x().glideTo(second);
    x().click();
    // Safari ready while Notes' launch goes unanswered.
    ASSERT_FALSE(sorvan()
                     .waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: prepare app=com\\.apple\\.Safari")), mark)
                     .isEmpty())
        << "the Scene with Notes did not start its apply";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x().glideTo(first);
    x().click();

    const QString complete =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark);
    ASSERT_FALSE(complete.isEmpty()) << "the Scene applied last was not said applied";
    const qsizetype said = sorvan().lines().indexOf(complete, mark);
    EXPECT_FALSE(sorvan()
                     .waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply displaced workspace=")
                                                     + hangingSceneID, QRegularExpression::CaseInsensitiveOption),
                                  mark)
                     .isEmpty())
        << "the Scene with Notes was not stopped by the one applied after it";

    // Past the time Notes' launch is given up (ten seconds), when a Scene still applying would
    // arrange the windows it shares.
    sorvan().waitUntil([] { return false; }, std::chrono::seconds(13));
    screenshot(QStringLiteral("after-both"));
    static const QRegularExpression moved(
        QStringLiteral("WorkspaceApply: member arranged|suggested-placement|WorkspaceApply: apply complete"));
    for (const QString& line : sorvan().lines().mid(said + 1))
        EXPECT_FALSE(moved.match(line).hasMatch()) << "after the Scene was said applied: " << line.toStdString();
}

} // namespace
} // namespace sorvan::test
