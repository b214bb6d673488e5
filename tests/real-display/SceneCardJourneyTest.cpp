// A Scene's card in the drawer, on an X server: its edit button opens the editor, its trash
// button asks a question that answers to the keyboard; the cards follow the catalog file.
#include "RealDisplayTest.h"

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <ostream>
#include <thread>

namespace sorvan::test {
namespace {

const QString viewerTitle = QStringLiteral("Sorvan — simulated desktop");

class SceneCardJourney : public RealDisplayTest {
protected:
    // The drawer open on its Scenes tab, showing the default setup's one card.
    void openScenes()
    {
        ASSERT_NO_FATAL_FAILURE(startSorvan());
        const auto opened = openTheScenes();
        ASSERT_TRUE(opened) << "the drawer did not open on the Scene's card";
        drawer = *opened;
    }

    bool showsTheCard(const QImage& screen) const
    {
        return showsSceneCard(screen, drawer.geometry.topLeft() + firstSceneCard);
    }

    // The card's round buttons in its bottom corner.
    QPoint editButton() const { return drawer.geometry.topLeft() + QPoint(230, 240); }
    QPoint trashButton() const { return drawer.geometry.topLeft() + QPoint(266, 240); }

    // A window of the program other than the viewer and the drawer: the question.
    WindowTest question() const
    {
        return [id = drawer.id](const NativeWindow& window) { return window.id != id && window.title != viewerTitle; };
    }
    WindowTest theDrawer() const
    {
        return [id = drawer.id](const NativeWindow& window) { return window.id == id; };
    }

    std::optional<NativeWindow> askToDelete()
    {
        x().glideTo(trashButton());
        x().click();
        return waitForSettledWindow(question());
    }

    NativeWindow drawer;
};

// Return takes the safe answer and Escape cancels; the Scene and the drawer stay either way.
// The question goes with the drawer when it is put away.
TEST_F(SceneCardJourney, TheDeleteQuestionAnswersToTheKeyboardAndGoesWithTheDrawer)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    for (const char* key : {"Return", "Escape"}) {
        ASSERT_TRUE(askToDelete()) << "no question before " << key;
        x().key(key);
        EXPECT_TRUE(waitForWindowGone(question())) << key << " left the question";
        EXPECT_TRUE(sorvanWindow(theDrawer())) << key << " put the drawer away";
        EXPECT_TRUE(showsTheCard(x().capture())) << key << " deleted the Scene";
    }
    ASSERT_TRUE(askToDelete());
    x().glideTo(statusItem());
    x().click();
    EXPECT_TRUE(waitForWindowGone(theDrawer())) << "the drawer stayed";
    EXPECT_TRUE(waitForWindowGone(question())) << "the question stayed without its drawer";
}

// Another program rewrites the catalog file while the drawer shows it: the card goes without a
// save, the file no longer reading, and comes back once the file is put right.
TEST_F(SceneCardJourney, TheCardsFollowTheCatalogFileWithoutASave)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    const QString catalog =
        sorvan().dataHome() + QStringLiteral("/sorvan-sim/Library/Application Support/Sorvan/workspaces-v2.json");
    const auto write = [&catalog](const QByteArray& bytes) {
        QFile file(catalog);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << catalog.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    QFile read(catalog);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly)) << catalog.toStdString();
    const QByteArray good = read.readAll();
    ASSERT_TRUE(good.contains("\"schemaVersion\": 2"));

    ASSERT_NO_FATAL_FAILURE(write(QByteArray(good).replace("\"schemaVersion\": 2", "\"schemaVersion\": 3")));
    EXPECT_TRUE(sorvan().waitUntil([&] { return !showsTheCard(x().capture()); })) << "the card of an unreadable file stayed";
    screenshot(QStringLiteral("catalog-unreadable"));

    ASSERT_NO_FATAL_FAILURE(write(good));
    EXPECT_TRUE(sorvan().waitUntil([&] { return showsTheCard(x().capture()); })) << "the repaired file's card did not come back";
}

// Another program's changes show, each in turn: a file cut short takes the card, the good
// file written back brings it, a file removed takes it again. How soon they show is measured by
// the benchmarks; here each step has the bound of any step on a display, which a loaded
// machine meets.
TEST_F(SceneCardJourney, AFileCutShortWrittenBackAndRemovedShowEachInTurn)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    const QString catalog =
        sorvan().dataHome() + QStringLiteral("/sorvan-sim/Library/Application Support/Sorvan/workspaces-v2.json");
    QFile read(catalog);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly)) << catalog.toStdString();
    const QByteArray good = read.readAll();
    const auto write = [&catalog](const QByteArray& bytes) {
        QFile file(catalog);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << catalog.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    };

    ASSERT_NO_FATAL_FAILURE(write(good.left(good.size() / 2)));
    EXPECT_TRUE(sorvan().waitUntil([&] { return !showsTheCard(x().capture()); }))
        << "the card of a file cut short stayed";
    ASSERT_NO_FATAL_FAILURE(write(good));
    EXPECT_TRUE(sorvan().waitUntil([&] { return showsTheCard(x().capture()); })) << "the good file's card did not come back";
    ASSERT_TRUE(QFile::remove(catalog));
    EXPECT_TRUE(sorvan().waitUntil([&] { return !showsTheCard(x().capture()); })) << "the card of a removed file stayed";
    screenshot(QStringLiteral("catalog-removed"));
}

// The editor's window is mapped where it comes to rest.
TEST_F(SceneCardJourney, TheEditorIsMappedWhereItRests)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    const auto isEditor = titled(QStringLiteral("Scene · Layout"));
    x().glideTo(editButton());
    x().click();
    std::optional<NativeWindow> first;
    ASSERT_TRUE(sorvan().waitUntil([&] {
        first = sorvanWindow(isEditor);
        return first.has_value();
    })) << "the editor did not open";
    const auto rest = waitForSettledWindow(isEditor);
    ASSERT_TRUE(rest);
    EXPECT_EQ(first->geometry, rest->geometry)
        << "first at (" << first->geometry.x() << ", " << first->geometry.y() << "), at rest at (" << rest->geometry.x()
        << ", " << rest->geometry.y() << ")";
    screenshot(QStringLiteral("editor"));
}

// The editor opened from the card, and the drawer put away and opened again over it: neither
// covers the other's controls, and the editor's Close, in its footer, takes the click.
TEST_F(SceneCardJourney, WithTheDrawerOpenTheEditorsFooterTakesTheClick)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    const auto isEditor = titled(QStringLiteral("Scene · Layout"));
    x().glideTo(editButton());
    x().click();
    const auto editor = waitForSettledWindow(isEditor);
    ASSERT_TRUE(editor) << "the editor did not open";
    if (sorvanWindow(theDrawer())) {
        x().glideTo(statusItem());
        x().click();
        ASSERT_TRUE(waitForWindowGone(theDrawer())) << "the drawer stayed";
    }
    ASSERT_TRUE(openDrawer()) << "the drawer did not open again";
    screenshot(QStringLiteral("editor-and-drawer"));
    EXPECT_FALSE(editor->geometry.intersects(drawer.geometry))
        << "the editor spans " << editor->geometry.left() << " to " << editor->geometry.right() << ", the drawer "
        << drawer.geometry.left() << " to " << drawer.geometry.right();

    // Close, the first of the footer's buttons at its right end.
    x().glideTo(editor->geometry.bottomRight() + QPoint(-284, -32));
    x().click();
    EXPECT_TRUE(waitForWindowGone(isEditor)) << "Close did not close the editor";
}

// A double click on a Scene's card applies the Scene, wherever on the card it lands: the
// card's stop, which the first click makes appear at its bottom left, takes no part of it.
struct DoubleClickCase {
    const char* name;
    QPoint spot;  // from the drawer's top-left corner
};

void PrintTo(const DoubleClickCase& c, std::ostream* out)
{
    *out << c.name;
}

class SceneCardDoubleClick : public SceneCardJourney, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(SceneCardDoubleClick, AppliesTheScene)
{
    ASSERT_NO_FATAL_FAILURE(openScenes());
    const qsizetype mark = sorvan().lineCount();
    x().glideTo(drawer.geometry.topLeft() + GetParam().spot);
    x().click();
    // A quick hand's second click, well within the double-click interval.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    x().click();
    const QString ended = sorvan().waitForLine(
        QRegularExpression(QStringLiteral("WorkspaceApply: apply (complete|cancelled|failed)")), mark);
    ASSERT_FALSE(ended.isEmpty()) << "the apply did not end";
    EXPECT_TRUE(ended.contains(QStringLiteral("apply complete"))) << ended.toStdString();
    screenshot(QStringLiteral("double-clicked"));
}

INSTANTIATE_TEST_SUITE_P(Spots, SceneCardDoubleClick,
                         ::testing::Values(DoubleClickCase{"WhereItsStopAppears", QPoint(116, 239)},
                                           DoubleClickCase{"OnItsDiagram", QPoint(191, 139)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
