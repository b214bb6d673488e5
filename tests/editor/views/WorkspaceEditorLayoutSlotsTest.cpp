/*
 * Drives the layout slots of the editor against a live model: fields are set on the model and the
 * slots' texts, buttons, selection and enabled state are read back, while clicks and hand-made
 * drag events go the other way, into the model or the onDrop callback. One fixture holds the
 * model, the slots view and the recorded drops, and the suite for unusable screens builds on it.
 * Two further suites show a single slot without a model and resize it, to check how its texts are
 * placed, wrapped and cut.
 */
#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorLayoutSlot.h"
#include "editor/views/WorkspaceApplicationIcon.h"
#include "editor/views/WorkspaceEditorLayoutSlots.h"
#include "foundation/VirtualLoop.h"
#include "localisation/L10n.h"
#include "localisation/testing/InLanguage.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTextBoundaryFinder>

#include <limits>
#include <ostream>

namespace sorvan::views {
namespace {

// Frame and visible frame get the same rectangle, so a bad size such as a NaN height reaches both.
platform::Screen screenOf(WorkspaceRect visibleFrame)
{
    platform::Screen screen;
    screen.frame = screen.visibleFrame = visibleFrame;
    return screen;
}

// Three columns on a 1440 x 900 screen: the first member has a recorded window title, the
// second a chosen window without one, the third position is empty.
class EditorLayoutSlots : public ViewTest {
protected:
    // The slots view is a member and exists before this runs, with no screen set yet; it has to
    // pick up everything below through the model's fields.
    void SetUp() override
    {
        model->fields.screens.set({screenOf({0, 0, 1440, 900})});
        model->changeTemplate(WorkspaceLayoutTemplate::threeColumns);
        // Read after changeTemplate, because the IDs belong to the layout it makes. They key the
        // three maps filled below and follow the order of the slot widgets.
        leaves = model->layout().root->leafIDs();
        model->fields.applications.modify([&](auto& applications) {
            applications[leaves[0]] = WorkspaceApplication{QStringLiteral("com.example.mail"), QStringLiteral("Mail")};
            applications[leaves[1]] = WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};
        });
        model->fields.windowTitles.modify([&](auto& titles) { titles[leaves[0]] = QStringLiteral("Inbox"); });
        // This member gets no entry in windowTitles, which is why its slot shows the general note
        // about a chosen window and not a title.
        model->fields.selectedWindows.modify([&](auto& windows) {
            windows[leaves[1]] = WorkspaceWindowID{WorkspaceApplication{QStringLiteral("com.example.notes"), {}}, 7, 1,
                                                   std::nullopt};
        });
        // Records each drop with the position it arrived at, then answers with takesDrops, so a
        // test can play a receiver that refuses.
        slots.onDrop = [this](const QStringList& items, const QUuid& position) {
            drops.emplace_back(items, position);
            return takesDrops;
        };
        slots.resize(600, 400);
        show(slots, Appearance::light);
        // Set again after show(), so the tests run at 600 x 400 whatever size showing gave the
        // view.
        slots.resize(600, 400);
    }

    // Drops `text` on a slot as the system would; returns whether the drop was accepted.
    static bool drop(WorkspaceEditorLayoutSlot& slot, const QString& text)
    {
        QMimeData data;
        data.setText(text);
        // The enter has to come first: Qt hands a drop to the widget that accepted the enter
        // before it.
        QDragEnterEvent enter(slot.rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&slot, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(slot.rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Cleared beforehand, so that a true result can come only from the handling of the drop.
        event.setAccepted(false);
        QApplication::sendEvent(&slot, &event);
        return event.isAccepted();
    }

    // Member order matters here. The language stands before the model and the slots are built and,
    // as members are destroyed in reverse, until both are gone.
    const test::InLanguage chinese{AppLanguage::simplifiedChinese};
    // Declared ahead of the model, which is given its executor, so the loop outlives the model's
    // hold on it.
    VirtualLoop loop;
    std::shared_ptr<WorkspaceEditorModel> model =
        WorkspaceEditorModel::create({}, std::nullopt, {}, WorkspaceEditorApplicationScan{loop.executor(), {}});
    WorkspaceEditorLayoutSlots slots{model, nullptr};
    std::vector<QUuid> leaves;
    std::vector<std::pair<QStringList, QUuid>> drops;
    bool takesDrops = true;
};

TEST_F(EditorLayoutSlots, EachPositionShowsItsMemberOrAnInvitation)
{
    const std::vector<WorkspaceEditorLayoutSlot*> shown = slots.slotWidgets();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->titleLabel()->text(), QStringLiteral("Mail"));
    EXPECT_EQ(shown[0]->detailLabel()->text(), QStringLiteral("Inbox"));
    EXPECT_EQ(shown[1]->detailLabel()->text(), QStringLiteral("已选择独立窗口"));
    EXPECT_EQ(shown[2]->titleLabel()->text(), QStringLiteral("将窗口或 App 拖到这里"));
    EXPECT_TRUE(shown[0]->removeButton()->isVisible());
    EXPECT_FALSE(shown[2]->removeButton()->isVisible()) << "nothing to remove";

    // The widgets fetched above are read again after the change, so clearing titles and windows
    // must update the slots in place and not build new ones. With neither a title nor a chosen
    // window left, the first member falls back to the note that a window is opened or chosen on
    // applying.
    model->fields.windowTitles.set({});
    model->fields.selectedWindows.set({});
    EXPECT_EQ(shown[0]->detailLabel()->text(), QStringLiteral("应用时打开或选择窗口"));
}

TEST_F(EditorLayoutSlots, AClickSelectsThePositionAndTheRemoveButtonEmptiesIt)
{
    WorkspaceEditorLayoutSlot& second = *slots.slotWidgets()[1];
    click(second);
    EXPECT_EQ(model->fields.selectedPane.value(), leaves[1]);
    EXPECT_TRUE(second.isSelected());
    EXPECT_FALSE(slots.slotWidgets()[0]->isSelected());

    // A count of 0 means the entry is erased from the map, not left behind blank. The position
    // itself stays, as an empty one, and so loses its remove button.
    click(*second.removeButton());
    EXPECT_EQ(model->applications().count(leaves[1]), 0u);
    EXPECT_FALSE(second.removeButton()->isVisible());
}

TEST_F(EditorLayoutSlots, ADropGoesToThePositionDroppedOnAndIsAcceptedOnlyWhenTaken)
{
    // Selects the first position and drops on the third, so the test can tell the two apart: the
    // callback must get leaves[2], not the selection.
    model->fields.selectedPane.set(leaves[0]);
    EXPECT_TRUE(drop(*slots.slotWidgets()[2], QStringLiteral("sorvan-scene-launch:com.example.notes")));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].first, QStringList{QStringLiteral("sorvan-scene-launch:com.example.notes")});
    EXPECT_EQ(drops[0].second, leaves[2]);

    // From here the callback answers false, and the drop must come back unaccepted.
    takesDrops = false;
    EXPECT_FALSE(drop(*slots.slotWidgets()[2], QStringLiteral("other text")));
}

// Something dragged over a position lights it up until it leaves or is dropped.
TEST_F(EditorLayoutSlots, APositionLightsUpWhileSomethingIsDraggedOverIt)
{
    WorkspaceEditorLayoutSlot& slot = *slots.slotWidgets()[2];
    const QPoint middle = slot.rect().center();
    // One pixel at the centre stands for the highlight: it has to differ while the drag is over
    // the slot and be exactly this colour again after the leave.
    const QColor resting = slot.grab().toImage().pixelColor(middle);
    QMimeData payload;
    payload.setText(QStringLiteral("sorvan-scene-launch:com.example.notes"));
    QDragEnterEvent enter(middle, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slot, &enter);
    EXPECT_TRUE(slot.isDropTarget());
    EXPECT_NE(slot.grab().toImage().pixelColor(middle), resting) << "the position does not light up";

    QDragLeaveEvent leave;
    QApplication::sendEvent(&slot, &leave);
    EXPECT_FALSE(slot.isDropTarget());
    EXPECT_EQ(slot.grab().toImage().pixelColor(middle), resting);

    // Lights the slot a second time, now to be ended by a drop instead of a leave. drop() sends an
    // enter of its own first, so the slot sees two enters before the one drop and must still end
    // unlit.
    QApplication::sendEvent(&slot, &enter);
    EXPECT_TRUE(drop(slot, QStringLiteral("sorvan-scene-launch:com.example.notes")));
    EXPECT_FALSE(slot.isDropTarget()) << "still lit after the drop";
}

TEST_F(EditorLayoutSlots, TheEditLockDisablesEverySlot)
{
    // The third position is empty and the other two are filled; the lock makes no difference
    // between them, in either direction.
    slots.setEditingLocked(true);
    for (const WorkspaceEditorLayoutSlot* slot : slots.slotWidgets())
        EXPECT_FALSE(slot->isEnabled());
    slots.setEditingLocked(false);
    for (const WorkspaceEditorLayoutSlot* slot : slots.slotWidgets())
        EXPECT_TRUE(slot->isEnabled());
}

// A set of screens on which no layout can be drawn, with the name the case has in the test output.
struct MissingScreenCase {
    const char* name;
    std::vector<platform::Screen> screens;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const MissingScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorSlotsWithoutScreen : public EditorLayoutSlots,
                                 public ::testing::WithParamInterface<MissingScreenCase> {};

// A screen that cannot be drawn is no screen: no slots to click or drop on.
TEST_P(EditorSlotsWithoutScreen, ShowOnlyThatNoScreenIsAvailable)
{
    // The fixture has already shown three slots on a good screen, so each case is a screen being
    // lost: the slots must go, not merely fail to appear.
    model->fields.screens.set(GetParam().screens);

    EXPECT_FALSE(slots.area().has_value());
    EXPECT_TRUE(slots.slotWidgets().empty());
    // Looks past the view's own list, since a slot dropped from the list but still a child widget
    // could go on taking clicks and drops.
    EXPECT_TRUE(slots.findChildren<WorkspaceEditorLayoutSlot*>().empty());
    ASSERT_TRUE(slots.unavailableView()->isVisible());
    const QList<QLabel*> labels = slots.unavailableView()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* label) { return label->text() == QStringLiteral("没有可用屏幕"); }));
}

// The second case has a good height but width 0. The third has a NaN height, for which every
// ordering comparison is false, so a check written as height <= 0 would let it through.
INSTANTIATE_TEST_SUITE_P(
    Slots, EditorSlotsWithoutScreen,
    ::testing::Values(MissingScreenCase{"NoScreen", {}},
                      MissingScreenCase{"EmptyVisibleFrame", {screenOf({0, 0, 0, 900})}},
                      MissingScreenCase{"NaNHeight", {screenOf({0, 0, 1440, std::numeric_limits<double>::quiet_NaN()})}}),
    [](const auto& info) { return info.param.name; });

// A member's face at any size: stacked where it is high enough, the texts beside the icon
// where it is not, the icon alone where nothing else fits; never a text under the icon or
// outside the slot, and whatever was cut whole in the tooltip.
struct FaceCase {
    const char* name;
    QSize size;
    // Compared only when the title is shown, so the value means nothing for a case with titleShown
    // false.
    bool stacked;
    bool titleShown;
};

void PrintTo(const FaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlotFaces : public ViewTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(SlotFaces, KeepEveryTextReadableOrLeaveItToTheTooltip)
{
    const FaceCase& c = GetParam();
    // Long enough to be cut at each of the sizes below, which the checks at the end of the test
    // rely on.
    const QString note = QStringLiteral("Beim Anwenden wird ein Fenster geöffnet oder gewählt, sobald die App läuft");
    WorkspaceEditorLayoutSlot slot(QUuid::createUuid(), nullptr);
    slot.setMember(WorkspaceEditorLayoutSlot::Member{QStringLiteral("com.example.mail"), QStringLiteral("Mail"), note});
    show(slot, Appearance::light);
    slot.resize(c.size);

    const QLabel& title = *slot.titleLabel();
    const QLabel& detail = *slot.detailLabel();
    const QRect icon = slot.iconWidget()->geometry();
    EXPECT_TRUE(slot.iconWidget()->isVisible());
    EXPECT_EQ(title.isVisible(), c.titleShown);
    if (c.titleShown) {
        // Compared for equality, so both directions are tested: a stacked title must start below
        // the icon's bottom edge, and one beside the icon must not.
        EXPECT_EQ(title.geometry().top() > icon.bottom(), c.stacked) << "the title under the icon, or beside it";
    }
    // Geometry counts only for a text that is shown; a hidden detail is covered by the tooltip
    // check at the end.
    for (const QLabel* text : {&title, &detail}) {
        if (!text->isVisible())
            continue;
        EXPECT_FALSE(text->geometry().intersects(icon)) << text->text().toStdString();
        EXPECT_TRUE(slot.rect().contains(text->geometry())) << text->text().toStdString();
        // The slot puts its own line breaks into the label's text, so splitting at them gives the
        // lines as it planned them.
        const QStringList lines = text->text().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), 2);
        // As high as its lines are drawn, the last one's descenders included.
        const QRect drawn = text->fontMetrics().boundingRect(QRect(0, 0, text->width(), 10000),
                                                             int(text->alignment()) | Qt::TextWordWrap, text->text());
        EXPECT_GE(text->height(), drawn.height()) << text->text().toStdString();
        // A planned line wider than the label would be wrapped again or cut when drawn, even
        // though the text itself holds no more than two lines.
        for (const QString& line : lines)
            EXPECT_LE(text->fontMetrics().horizontalAdvance(line), text->width()) << line.toStdString();
    }
    // The note counts as cut when its label is hidden or its text ends in U+2026, the ellipsis.
    // Either way the tooltip has to hold it whole.
    const bool noteCut = !detail.isVisible() || detail.text().endsWith(QChar(0x2026));
    EXPECT_TRUE(noteCut) << "the note is longer than two lines anywhere here";
    EXPECT_TRUE(slot.toolTip().contains(note)) << slot.toolTip().toStdString();
}

// In numbers: 150 x 200 and 200 x 234 put the title under the icon, 320 x 64 puts it beside the
// icon, and 56 x 36 leaves the icon alone.
INSTANTIATE_TEST_SUITE_P(
    EditorLayoutSlots, SlotFaces,
    ::testing::Values(FaceCase{"HighAndNarrow", QSize(150, 200), true, true}, FaceCase{"LowAndWide", QSize(320, 64), false, true},
                      FaceCase{"Tiny", QSize(56, 36), false, false},
                      // The editor's two tiles side by side at its first size.
                      FaceCase{"EditorsTile", QSize(200, 234), true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty tile's invitation in every language at every width a tile of two columns takes (from
// a narrow editor to a wide one): wrapped onto its two lines, no line holds one character alone
// ("グ"), and nothing is lost but what the "…" stands for.
class EmptySlotInvitation : public ViewTest, public ::testing::WithParamInterface<AppLanguage> {};

TEST_P(EmptySlotInvitation, NeverLeavesOneCharacterAloneOnALine)
{
    // In force before the slot is made and for the whole test, so the invitation shown and the
    // text it is compared with are in the same language.
    const test::InLanguage language(GetParam());
    WorkspaceEditorLayoutSlot slot(QUuid::createUuid(), nullptr);
    show(slot, Appearance::light);
    const QLabel& title = *slot.titleLabel();
    const QString whole = L10n::text(L10n::Message(QStringLiteral("将窗口或 App 拖到这里")));
    // One slot is resized through all 301 widths, so each step also checks that the text is
    // wrapped afresh from the whole invitation and not from the lines of the width before.
    for (int width = 100; width <= 400; ++width) {
        slot.resize(width, 234);
        ASSERT_TRUE(title.isVisible()) << width;
        const QStringList lines = title.text().split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            // Word joiners, which draw nothing, keep Japanese phrases and Korean words whole.
            const QString trimmed = QString(line).remove(QChar(0x2060)).trimmed();
            // Counts characters as a reader sees them: if the first boundary after the start is
            // already the end, the line is a single grapheme, however many QChars it takes. That
            // is allowed when the text has just one line.
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
            EXPECT_FALSE(lines.size() > 1 && graphemes.toNextBoundary() == trimmed.size())
                << width << ": " << title.text().toStdString();
            EXPECT_LE(title.fontMetrics().horizontalAdvance(line), title.width()) << width << ": " << line.toStdString();
        }
        if (!title.text().endsWith(QChar(0x2026))) {
            QString joined = title.text();
            // A break may stand where a space was, so spaces are taken out on both sides: "A B"
            // shown as "A", break, "B" is compared as "AB" with "AB". QString::remove changes the
            // string it is called on, hence the copies.
            EXPECT_EQ(joined.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')).remove(QChar(0x2060)),
                      QString(whole).remove(QLatin1Char(' ')))
                << width;
        }
    }
}

// The first entry of allAppLanguages is left out. GoogleTest takes only letters, digits and
// underscores in parameter names, so a hyphen in a language code becomes an underscore.
INSTANTIATE_TEST_SUITE_P(EditorLayoutSlots, EmptySlotInvitation,
                         ::testing::ValuesIn(allAppLanguages.begin() + 1, allAppLanguages.end()),
                         [](const auto& info) { return code(info.param).replace(u'-', u'_').toStdString(); });

} // namespace
} // namespace sorvan::views
