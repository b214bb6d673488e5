/*
 * Walks the drawer and the editor by fixed offsets from their windows' corners, and waits on the
 * log, the windows or the pixels before a later step relies on a click. showScenes stores the
 * drawer, openEditor calls it and stores the editor, and startMovingTheScene starts from that
 * stored editor, so openEditor has to come first.
 */
#include "SceneEditorJourneyTest.h"

#include "WindowKind.h"

#include <QRegularExpression>

namespace sorvan::test {

std::optional<NativeWindow> SceneEditorJourneyTest::shownDrawer()
{
    // Taken before any other window named after the program (a menu, the location picker).
    if (drawerID_ == 0) {
        const std::optional<NativeWindow> drawer = drawerWindow();
        if (!drawer)
            return std::nullopt;
        drawerID_ = drawer->id;
    }
    const auto same = [this](const NativeWindow& w) { return w.id == drawerID_; };
    const QStringList& lines = sorvan().lines();
    // Newest first: the last opening or dismissal in the log decides. An opened drawer that is
    // still mapped is returned without a click, which could hide it; with neither line found, the
    // click below opens it.
    for (qsizetype index = lines.size() - 1; index >= 0; --index) {
        if (lines[index].contains(QStringLiteral("Drawer opened"))) {
            if (const auto mapped = sorvanWindow(same))
                return mapped;
            break;
        }
        if (lines[index].contains(QStringLiteral("Drawer dismissed"))) {
            if (!waitForWindowGone(same))
                return std::nullopt;
            break;
        }
    }
    // Counted before the click, so that an earlier "Drawer opened" cannot pass for its answer.
    const qsizetype mark = sorvan().lineCount();
    x().glideTo(statusItem());
    x().click();
    const QString answer =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("toggleDrawer requests hide|Drawer opened")), mark);
    if (!answer.contains(QStringLiteral("Drawer opened")))
        return std::nullopt;
    std::optional<NativeWindow> mapped;
    // The log line alone does not prove that the window is mapped, so the window is awaited too.
    sorvan().waitUntil([&] { return (mapped = sorvanWindow(same)).has_value(); });
    return mapped;
}

void SceneEditorJourneyTest::showScenes()
{
    const auto drawer = shownDrawer();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    drawer_ = *drawer;
    // Along the header and down the sidebar: over a Finder card the drawer grows its preview.
    x().glideTo(drawer_.geometry.topLeft() + QPoint(37, 40));
    x().glideTo(drawer_.geometry.topLeft() + QPoint(37, 226));
    x().click();
    const QPoint card = drawer_.geometry.topLeft() + QPoint(191, 139);
    // More than 0.3 of the 120 by 60 pixels around the point, over 2160 of 7200, must have the
    // card's colour.
    ASSERT_TRUE(sorvan().waitUntil([&] {
        return shareOf(x().capture(), QRect(card - QPoint(60, 30), QSize(120, 60)), QColor(0xba, 0xcb, 0xcf), 24)
            > 0.3;
    })) << "the Scene's card did not show";
}

void SceneEditorJourneyTest::openEditor()
{
    ASSERT_NO_FATAL_FAILURE(showScenes());
    x().glideTo(drawer_.geometry.topLeft() + QPoint(230, 240));
    x().click();
    const auto editor = waitForSettledWindow(titled(editorTitle));
    ASSERT_TRUE(editor) << "the editor did not open";
    editor_ = *editor;
}

void SceneEditorJourneyTest::startMovingTheScene()
{
    // Near the editor's right end, wherever the drawer left it room.
    x().glideTo(editor_.geometry.topRight() + QPoint(-88, 37));
    x().click();
    const auto picker = waitForSettledWindow(WindowKind::isPopup);
    ASSERT_TRUE(picker) << "the location picker did not open";
    const QRect move(picker->geometry.topLeft() + QPoint(30, 204), QSize(110, 20));
    // Taken before the display is chosen, so that the wait below sees the button's area change:
    // over 0.3 of its 110 by 20 pixels, more than 660.
    const QImage before = x().capture();
    x().glideTo(picker->geometry.topLeft() + QPoint(210, 61));
    x().click();
    x().key("Down");
    x().key("Return");
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return differingShare(before, screen, move) > 0.3; }))
        << "\"Move Scene Here\" was not offered for the second display";
    x().glideTo(move.center());
    x().click();
}

} // namespace sorvan::test
