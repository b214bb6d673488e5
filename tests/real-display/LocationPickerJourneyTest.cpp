// The editor's location picker on an X server, in German, which writes its rows longest: the
// desktop it offers reads as whole in its box as in its open list.
#include "KeyboardJourneyTest.h"
#include "RealDisplayTest.h"
#include "SetupFile.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace sorvan::test {
namespace {

// A window of the program that none of `known` is.
SorvanOnDisplay::WindowTest anotherWindow(std::vector<unsigned long> known, int minimumHeight = 0)
{
    return [known = std::move(known), minimumHeight](const NativeWindow& window) {
        return !SorvanOnDisplay::isViewer(window) && std::find(known.begin(), known.end(), window.id) == known.end()
               && window.geometry.height() >= minimumHeight;
    };
}

// The width of the text drawn in a row, told from the row's own ground at its left end.
int textWidth(const QImage& screen, const QRect& row)
{
    return inkBounds(screen, row.adjusted(3, 0, 0, 0), screen.pixelColor(row.left() + 1, row.center().y())).width();
}

using LocationPickerJourney = RealDisplayTest;

// The Scene's desktop is its display's current one, the longest row there is: the picker
// gives it the room to show it whole, as its list does.
TEST_F(LocationPickerJourney, ShowsTheCurrentDesktopWholeInGerman)
{
    const QTemporaryDir folder;
    QJsonObject setup = defaultSetupFile();
    setup.insert(QStringLiteral("preferredLanguages"), QJsonArray{QStringLiteral("de-DE")});
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, writeSetupFile(folder, QStringLiteral("setup.json"), setup)));
    const auto drawer = openTheScenes();
    ASSERT_TRUE(drawer) << "the Scene's card did not show";
    x().glideTo(drawer->geometry.topLeft() + sceneCardEditButton);
    x().click();
    const auto editor = waitForSettledWindow(anotherWindow({drawer->id}, 300));
    ASSERT_TRUE(editor) << "the editor did not open";

    // "Ort ändern", at the right end of the editor's header.
    x().glideTo(editor->geometry.topRight() + QPoint(-40, 38));
    x().click();
    const auto picker = waitForSettledWindow(anotherWindow({drawer->id, editor->id}));
    ASSERT_TRUE(picker) << "the picker did not open";
    const QImage box = screenshot(QStringLiteral("picker"));
    // The desktop's box, the second of the picker's rows, left of its arrow.
    const QRect chosen(picker->geometry.left() + 109, picker->geometry.top() + 91, picker->geometry.width() - 153, 16);
    const int shown = textWidth(box, chosen);

    x().glideTo(chosen.topLeft() + QPoint(90, 10));
    x().click();
    const auto list = waitForSettledWindow(anotherWindow({drawer->id, editor->id, picker->id}));
    ASSERT_TRUE(list) << "the list did not open";
    const QImage open = screenshot(QStringLiteral("list"));
    // Its first row, the display's current desktop, chosen.
    const int whole =
        textWidth(open, QRect(list->geometry.topLeft() + QPoint(2, 2), QSize(list->geometry.width() - 4, 19)));
    EXPECT_GT(whole, 250) << "the list's row";
    // A cut row shows far less; the box may draw a little more around it (a caret, its ring).
    EXPECT_GE(shown, whole - 2) << "the box shows " << shown << " pixels of the row's " << whole;
    x().key("Escape");
}

// Tab in the picker shows the ring on each control it reaches before Space or Return can act
// on it: the lists of displays and desktops.
struct RingCase {
    const char* name;
    QPoint target;  // from the picker's top-left corner
    int presses;
};

void PrintTo(const RingCase& c, std::ostream* out)
{
    *out << c.name;
}

class LocationPickerRing : public RealDisplayTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(LocationPickerRing, TabRingsEachControl)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto drawer = openTheScenes();
    ASSERT_TRUE(drawer) << "the Scene's card did not show";
    x().glideTo(drawer->geometry.topLeft() + sceneCardEditButton);
    x().click();
    const auto editor = waitForSettledWindow(anotherWindow({drawer->id}, 300));
    ASSERT_TRUE(editor) << "the editor did not open";
    // "Change Location", at the right end of the editor's header.
    x().glideTo(editor->geometry.topRight() + QPoint(-40, 38));
    x().click();
    const auto picker = waitForSettledWindow(anotherWindow({drawer->id, editor->id}));
    ASSERT_TRUE(picker) << "the picker did not open";
    // The lists span most of the picker's width: the ring is looked for in an area twice as wide.
    const QRect area = picker->geometry.adjusted(0, 0, picker->geometry.width(), 0);
    EXPECT_TRUE(ringTo(*this, "Tab", area, picker->geometry.topLeft() + GetParam().target, GetParam().presses));
    screenshot(QStringLiteral("ringed"));
    x().key("Escape");
}

INSTANTIATE_TEST_SUITE_P(Controls, LocationPickerRing,
                         ::testing::Values(RingCase{"TheDisplaysList", QPoint(200, 61), 2},
                                           RingCase{"TheDesktopsList", QPoint(200, 99), 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
