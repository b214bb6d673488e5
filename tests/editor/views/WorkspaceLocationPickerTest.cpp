/*
 * Fills the location picker with displays and desktops from a test topology and checks what it
 * shows and what it reports back. Each test hands a complete content to the picker, shows it, and
 * then reads its combo boxes, labels and buttons; the user's choices come back through callbacks.
 * Other tests cover the border's contrast, an open list during a redraw, the limit on width, and
 * the texts in ten languages.
 */
#include "LocationTopology.h"

#include "editor/views/WorkspaceLocationPicker.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "localisation/StringInterpolation.h"
#include "localisation/testing/InLanguage.h"
#include "model/WorkspaceRuntimeSession.h"
#include "system/spaces/views/WorkspaceLocationBadge.h"
#include "views/ElidingComboBox.h"
#include "views/testing/ViewTest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace sorvan::views {
namespace {

using test::locationRead;

// The picker as the location section fills it: the four test displays, display "B" chosen.
WorkspaceLocationPickerContent contentFor(const QString& display, std::uint64_t space)
{
    // One read serves the displays, the desktops and the target, so the three agree with each
    // other.
    const test::LocationRead read = locationRead();
    WorkspaceLocationPickerContent content;
    // Incremented before use, so rows are numbered from 1 while list indexes start at 0: display
    // "B" is index 1 and reads "屏幕 2".
    int row = 0;
    for (const WorkspaceLocationDisplay& shown : read.context.displays)
        content.displays.emplace_back(shown.id, QStringLiteral("屏幕 %1 · %2").arg(++row).arg(shown.name));
    content.targetDisplayID = display;
    // Offers the desktops of the chosen display, not those of the others.
    for (const WorkspaceSpaceDescriptor& offered : targetSpaces(read.topology, display))
        content.spaces.emplace_back(offered.id.rawValue,
                                    spaceTitle(read.context, read.topology, display, offered.id.rawValue));
    content.targetSpaceID = space;
    // When the display and desktop give no evidence, the target keeps its default, and the picker
    // then shows its label for a missing target.
    if (const auto target = selectedTargetEvidence(read.topology, display, space, QDateTime::currentDateTimeUtc()))
        content.target = WorkspaceLocationPresentation::forBinding(WorkspaceLocationBinding::bound(*target),
                                                                   read.context);
    content.memberText = QStringLiteral("将移动 2 个成员窗口，并在目标屏幕应用布局。");
    // True even without a target, so the test for that case proves that this flag alone does not
    // bring up the move button.
    content.moveEnabled = true;
    return content;
}

class LocationPicker : public ViewTest {};

TEST_F(LocationPicker, ReportsTheUsersChoicesButNotItsOwnFilling)
{
    WorkspaceLocationPicker picker;
    // Both callbacks append to one list, which therefore also records the order of the choices.
    // They are set before the content, so a report caused by the filling itself would be caught.
    QStringList chosen;
    picker.onDisplayChosen = [&](const QString& display) { chosen << display; };
    picker.onSpaceChosen = [&](std::uint64_t space) { chosen << QString::number(space); };
    int moves = 0;
    picker.onMove = [&] { ++moves; };
    picker.setContent(contentFor(QStringLiteral("B"), 22));
    show(picker, Appearance::light);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(picker.displayPicker()->currentText(), QStringLiteral("屏幕 2 · Display 2"));
    EXPECT_EQ(picker.spacePicker()->currentText(), QStringLiteral("桌面 2 · 该屏幕当前桌面"));

    // Setting an index stands in for the user's choice. The callback does not refill the picker,
    // so index 2 of the desktops is still the third row offered for "B", number 23.
    picker.displayPicker()->setCurrentIndex(0);
    picker.spacePicker()->setCurrentIndex(2);
    click(*picker.moveButton());
    EXPECT_EQ(chosen, (QStringList{"A", "23"}));
    EXPECT_EQ(moves, 1);
}

// Over the editor, the popover keeps an edge of its own in either appearance: its border stands
// out from the ground inside it by 3:1 at least.
TEST_F(LocationPicker, HasAnEdgeThatStandsOutInEitherAppearance)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        WorkspaceLocationPicker picker;
        picker.setContent(contentFor(QStringLiteral("B"), 22));
        show(picker, appearance);
        const QImage image = screenshot(picker, appearance == Appearance::dark ? QStringLiteral("edge-dark")
                                                                                : QStringLiteral("edge-light"));
        const int middle = image.height() / 2;
        // Eight pixels in from the left lies past the border, on the ground the edge is measured
        // against.
        const QColor inside = image.pixelColor(8, middle);
        // The middle of each of the four sides, clear of the corners. The last pixel of a side is
        // at width or height minus 1.
        for (const QPoint edge : {QPoint(0, middle), QPoint(image.width() - 1, middle), QPoint(image.width() / 2, 0),
                                  QPoint(image.width() / 2, image.height() - 1)}) {
            EXPECT_GE(contrastRatio(image.pixelColor(edge), inside), 3.0)
                << (appearance == Appearance::dark ? "dark " : "light ") << edge.x() << "," << edge.y();
        }
    }
}

// The section redraws the picker whenever anything of the editor changes (the application
// list's reload among them): an open list stays open with the row under the pointer, and only
// new choices refill it.
TEST_F(LocationPicker, AnOpenListOutlivesARedrawWithTheSameChoices)
{
    WorkspaceLocationPicker picker;
    // Kept to be handed over twice, so that the second call brings exactly the same choices.
    const WorkspaceLocationPickerContent content = contentFor(QStringLiteral("B"), 22);
    picker.setContent(content);
    show(picker, Appearance::light);
    QComboBox& displays = *picker.displayPicker();
    displays.showPopup();
    ASSERT_TRUE(displays.view()->isVisible()) << "fixture: the list opened";
    // Row 2 is not the chosen row 1, so a list that was refilled or set back to the choice would
    // no longer have this row as current.
    const QModelIndex hovered = displays.model()->index(2, 0);
    displays.view()->setCurrentIndex(hovered);

    picker.setContent(content);

    EXPECT_TRUE(displays.view()->isVisible());
    EXPECT_EQ(displays.view()->currentIndex(), hovered);
    EXPECT_EQ(displays.currentText(), QStringLiteral("屏幕 2 · Display 2"));

    // One display less is a real change, so the list must be refilled, here while it is still
    // open. The chosen display is not the one removed.
    WorkspaceLocationPickerContent fewer = content;
    fewer.displays.pop_back();
    picker.setContent(fewer);
    EXPECT_EQ(displays.count(), static_cast<int>(fewer.displays.size()));
    EXPECT_EQ(displays.currentText(), QStringLiteral("屏幕 2 · Display 2")) << "the choice is kept";
    displays.hidePopup();
}

// A chosen row longer than the widest picker can hold ends in "…" and is whole in the
// tooltip; one that fits has no tooltip.
TEST_F(LocationPicker, AChoiceThatDoesNotFitEndsInAnEllipsis)
{
    WorkspaceLocationPicker picker;
    WorkspaceLocationPickerContent content = contentFor(QStringLiteral("B"), 22);
    const QString whole =
        QStringLiteral("屏幕 2 · Built-in Retina Display of a very long name indeed, as a maker may well give it");
    // Replaces the text of the chosen row and leaves its identifier alone, so "B" stays selected.
    content.displays[1].second = whole;
    picker.setContent(content);
    show(picker, Appearance::light);

    // The picker grows with its text up to this width, and beyond it the text is shortened.
    EXPECT_EQ(picker.geometry().width(), WorkspaceLocationPicker::widestWidth);
    const ElidingComboBox& displays = *picker.displayPicker();
    // shownText() is the row as displayed, after shortening, while currentText() remains the full
    // text.
    EXPECT_TRUE(displays.shownText().endsWith(QChar(0x2026))) << displays.shownText().toStdString();
    EXPECT_EQ(displays.toolTip(), whole);
    // The desktop row in the same picker fits, which covers the opposite case.
    EXPECT_EQ(picker.spacePicker()->shownText(), picker.spacePicker()->currentText());
    EXPECT_TRUE(picker.spacePicker()->toolTip().isEmpty());
}

TEST_F(LocationPicker, WithoutAConfirmedDesktopItSaysSoInsteadOfOfferingTheMove)
{
    WorkspaceLocationPicker picker;
    // This display offers no desktops here, and 0 matches none, so the content has no target.
    WorkspaceLocationPickerContent content = contentFor(QStringLiteral("runtime-display:4"), 0);
    content.diagnostic = QStringLiteral("桌面拓扑读取失败");
    picker.setContent(content);
    show(picker, Appearance::light);
    // isVisible() is false for a child until its window is shown, so these checks mean something
    // only after show().
    EXPECT_TRUE(picker.noTargetLabel()->isVisible());
    EXPECT_FALSE(picker.moveButton()->isVisible());
    EXPECT_FALSE(picker.targetBadge()->isVisible());
    EXPECT_EQ(picker.spacePicker()->count(), 0);
    EXPECT_TRUE(picker.diagnosticLabel()->isVisible());
    screenshot(picker, QStringLiteral("NoTarget"));
}

// Every row reads whole in every language, the display's current desktop (the longest
// row) among them: the picker widens as far as its words need, and no further.
class LocationPickerInLanguage : public ViewTest, public ::testing::WithParamInterface<AppLanguage> {};

TEST_P(LocationPickerInLanguage, ShowsEachDesktopRowWhole)
{
    // Comes before the content is built, because the desktop titles are put together in the
    // language then in force.
    const test::InLanguage language(GetParam());
    WorkspaceLocationPicker picker;
    WorkspaceLocationPickerContent content = contentFor(QStringLiteral("B"), 22);
    // contentFor() writes its display rows in Chinese, so they are replaced by translated ones
    // with short names.
    for (std::size_t row = 0; row < content.displays.size(); ++row)
        content.displays[row].second =
            L10n::text(L10n::message("屏幕 ", row + 1, " · ", QStringLiteral("Display %1").arg(row + 1)));
    picker.setContent(content);
    show(picker, Appearance::light);
    ElidingComboBox& spaces = *picker.spacePicker();
    ASSERT_EQ(spaces.count(), 3);
    // Row 1 has to be the marked, longest one; otherwise the loop below could pass without testing
    // the hardest case.
    ASSERT_TRUE(spaces.itemText(1).endsWith(L10n::text(L10n::Message(QStringLiteral(" · 该屏幕当前桌面")))))
        << "fixture: the current desktop is marked";
    for (int row = 0; row < spaces.count(); ++row) {
        // shownText() and the tooltip describe the current row, so each row is made current in
        // turn.
        spaces.setCurrentIndex(row);
        EXPECT_EQ(spaces.shownText().toStdString(), spaces.currentText().toStdString());
        EXPECT_TRUE(spaces.toolTip().isEmpty());
    }
    EXPECT_EQ(picker.displayPicker()->shownText().toStdString(), picker.displayPicker()->currentText().toStdString());
    // Strictly below the limit: at the limit itself the width might have been cut off.
    EXPECT_LT(picker.geometry().width(), WorkspaceLocationPicker::widestWidth);
    // The loop ended on the last row; the screenshot is to show the longest.
    spaces.setCurrentIndex(1);
    screenshot(picker, sorvan::code(GetParam()));
}

// GoogleTest does not accept hyphens in test names, so those in language codes become underscores.
INSTANTIATE_TEST_SUITE_P(Languages, LocationPickerInLanguage,
                         ::testing::Values(AppLanguage::english, AppLanguage::german, AppLanguage::french,
                                           AppLanguage::spanish, AppLanguage::italian, AppLanguage::brazilianPortuguese,
                                           AppLanguage::japanese, AppLanguage::korean, AppLanguage::simplifiedChinese,
                                           AppLanguage::traditionalChinese),
                         [](const auto& info) { return sorvan::code(info.param).replace(u'-', u'_').toStdString(); });

class LocationPickerLooks : public ViewTest, public ::testing::WithParamInterface<Appearance> {};

TEST_P(LocationPickerLooks, WithATarget)
{
    WorkspaceLocationPicker picker;
    picker.setContent(contentFor(QStringLiteral("B"), 22));
    show(picker, GetParam());
    // The reverse of the case without a target: badge and button appear, and the label gives way.
    EXPECT_TRUE(picker.targetBadge()->isVisible());
    EXPECT_TRUE(picker.moveButton()->isEnabled());
    EXPECT_FALSE(picker.noTargetLabel()->isVisible());
    EXPECT_FALSE(screenshot(picker, GetParam() == Appearance::light ? QStringLiteral("Light") : QStringLiteral("Dark"))
                     .isNull());
}

INSTANTIATE_TEST_SUITE_P(EditorLocation, LocationPickerLooks, ::testing::Values(Appearance::light, Appearance::dark),
                         [](const auto& info) { return info.param == Appearance::light ? "Light" : "Dark"; });

} // namespace
} // namespace sorvan::views
