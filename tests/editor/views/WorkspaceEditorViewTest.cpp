#include "../ListedWindow.h"
#include "EditorViewFixture.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorController.h"
#include "editor/views/WorkspaceEditorDrop.h"
#include "editor/views/WorkspaceEditorLayoutSlot.h"
#include "editor/views/WorkspaceEditorLayoutSlots.h"
#include "editor/views/WorkspaceEditorTemplateButton.h"
#include "editor/views/WorkspaceEditorView.h"
#include "editor/views/WorkspaceLayoutDiagram.h"
#include "foundation/VirtualLoop.h"
#include "localisation/L10n.h"
#include "localisation/testing/InLanguage.h"
#include "model/WorkspaceDisplayName.h"
#include "views/ElidingLabel.h"
#include "views/testing/ViewTest.h"
#include "views/theme/SorvanAccent.h"
#include "views/theme/SorvanFocusRing.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace sorvan::views {
namespace {

TEST_F(EditorView, TheWindowChooserShieldsTheContentWithoutGreyingIt)
{
    model->fields.isBusy.set(true);
    model->fields.isAssigning.set(true);

    QPushButton& save = *view.saveButton();
    EXPECT_NE(view.childAt(save.mapTo(&view, save.rect().center())), &save) << "a click would reach the button";
    EXPECT_TRUE(view.nameField()->isEnabled()) << "choosing a window is no running operation";
    EXPECT_TRUE(view.closeButton()->isEnabled());
    EXPECT_EQ(view.progressLabel()->wholeText(), QStringLiteral("Scene 需要至少一个 App：把窗口或 App 放进布局后即可保存"));

    model->fields.isAssigning.set(false);
    EXPECT_EQ(view.childAt(save.mapTo(&view, save.rect().center())), &save);
    EXPECT_FALSE(view.nameField()->isEnabled()) << "still busy";
    EXPECT_EQ(view.progressLabel()->wholeText(), QStringLiteral("正在读取窗口…"));
}

// The progress of a save under way follows a change of language as the rest of the editor.
TEST_F(EditorView, SavingFollowsAChangeOfLanguage)
{
    model->fields.isBusy.set(true);
    model->fields.progress.set(L10n::Message(QStringLiteral("正在保存…")));
    ASSERT_EQ(view.progressLabel()->wholeText(), QStringLiteral("正在保存…"));

    const test::InLanguage german(AppLanguage::german);
    QApplication::processEvents();
    EXPECT_EQ(view.progressLabel()->wholeText(), QStringLiteral("Wird gesichert …"));
    EXPECT_EQ(view.saveButton()->text(), QStringLiteral("Sichern"));
}

// A new Scene's footer says what it lacks. Where that is wider than the room the buttons leave
// (German, at the editor's least size) it ends in "…", the whole of it in its tooltip, and
// stops before the first button; where it fits it shows whole, without a tooltip.
TEST_F(EditorView, TheFootersReasonFitsOrEndsInAnEllipsis)
{
    struct Case {
        AppLanguage language;
        QSize size;
        bool cut;
    };
    const QSize least(static_cast<int>(WorkspaceEditorController::minimumWindowSize.width),
                      static_cast<int>(WorkspaceEditorController::minimumWindowSize.height));
    const Case cases[] = {
        {AppLanguage::german, least, true},
        {AppLanguage::simplifiedChinese, QSize(1080, 700), false},
    };
    for (const Case& c : cases) {
        const test::InLanguage language(c.language);
        view.resize(c.size);
        QApplication::processEvents();
        const QString whole = L10n::text(L10n::Message("Scene 需要至少一个 App：把窗口或 App 放进布局后即可保存"));
        const QLabel& footer = *view.progressLabel();
        SCOPED_TRACE(whole.toStdString());
        if (c.cut) {
            EXPECT_TRUE(footer.text().endsWith(QChar(0x2026))) << footer.text().toStdString();
            EXPECT_EQ(footer.toolTip(), whole);
        } else {
            EXPECT_EQ(footer.text(), whole);
            EXPECT_TRUE(footer.toolTip().isEmpty());
        }
        EXPECT_LE(footer.fontMetrics().horizontalAdvance(footer.text()), footer.contentsRect().width());
        EXPECT_LT(footer.geometry().right(), view.closeButton()->geometry().left()) << "it runs under the buttons";
    }
}

TEST_F(EditorView, DraftEditingWithoutAPendingMigrationKeepsTheSaveButtons)
{
    view.setEditingMigrationDraft(true);

    EXPECT_TRUE(view.saveButton()->isVisible());
    EXPECT_TRUE(view.saveAndApplyButton()->isVisible());
    EXPECT_FALSE(view.draftButton()->isVisible());
}

// The strip at the editor's top, all that shows of an editor another one covers, names its
// Scene as the name is typed; an unnamed Scene is a new one.
TEST_F(EditorView, TheTopStripNamesTheScene)
{
    QLabel& strip = *view.titleStrip();
    EXPECT_EQ(strip.geometry().top(), 0);
    QLineEdit& name = *view.nameField();
    EXPECT_LE(strip.geometry().bottom(), name.geometry().top()) << "the strip lies over the name";
    name.setText(QStringLiteral("写作"));
    Q_EMIT name.textEdited(name.text());
    EXPECT_EQ(strip.text(), QStringLiteral("写作"));
    name.clear();
    Q_EMIT name.textEdited(QString());
    EXPECT_EQ(strip.text(), QStringLiteral("新建 Scene"));
}

TEST_F(EditorView, ANameOfSpacesGreysSaveAndSaysThatTheSceneNeedsOne)
{
    model->fields.applications.modify([&](auto& applications) {
        applications[model->layout().root->leafIDs().front()] =
            WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};
    });
    QLineEdit& name = *view.nameField();
    name.selectAll();
    const auto type = [&](const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&name, &press);
        }
    };
    type(QStringLiteral("   "));
    ASSERT_EQ(model->fields.name.value(), QStringLiteral("   "));
    const QString needsName = QStringLiteral("Scene 需要名称：输入名称后即可保存");
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_EQ(view.saveButton()->toolTip(), needsName);
    EXPECT_EQ(view.saveAndApplyButton()->toolTip(), needsName);

    type(QStringLiteral("a"));
    EXPECT_TRUE(view.saveButton()->isEnabled());
    EXPECT_EQ(view.saveButton()->toolTip(), QString());
}

// The reason is said beside the name, not only in a tooltip, for as long as it holds.
TEST_F(EditorView, ANameOfSpacesSaysBesideTheNameWhySaveIsUnavailable)
{
    EXPECT_FALSE(view.nameReasonLabel()->isVisible()) << "a named Scene can be saved";
    model->setName(QStringLiteral("   "));
    QApplication::processEvents();
    ASSERT_FALSE(view.saveButton()->isEnabled());
    ASSERT_TRUE(view.nameReasonLabel()->isVisible());
    const QString needsName = QStringLiteral("Scene 需要名称：输入名称后即可保存");
    const QString shown = view.nameReasonLabel()->text();
    EXPECT_EQ(QString(shown).remove(u'\n'), needsName) << "the whole reason, on up to two lines";
    const QRect name = view.nameField()->geometry();
    const QRect reason = view.nameReasonLabel()->geometry();
    EXPECT_LT(std::abs(reason.center().y() - name.center().y()), name.height()) << "beside the name";
    EXPECT_GE(reason.left(), name.right());
    screenshot(view, QStringLiteral("name-reason"));

    model->setName(QStringLiteral("写作"));
    EXPECT_FALSE(view.nameReasonLabel()->isVisible());
}

// A name is one line: a pasted line break is saved as the space the field shows.
TEST_F(EditorView, APastedLineBreakIsSavedAsTheSpaceTheFieldShows)
{
    QLineEdit& name = *view.nameField();
    name.setFocus(Qt::MouseFocusReason);
    name.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("Line one\nLine two\r\nthree"));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(&name, &paste);

    EXPECT_EQ(model->fields.name.value(), QStringLiteral("Line one Line two three"));
    EXPECT_EQ(name.text(), model->fields.name.value());
    EXPECT_EQ(name.cursorPosition(), name.text().size()) << "the cursor stays after what was pasted";
}

// A right-to-left override in a name turns nothing around: the field reads as the card
// shows the name (isolated, overrides dropped), and the saved name is not changed by showing it.
TEST_F(EditorView, ANameWithARightToLeftOverrideReadsAsOnTheCard)
{
    const QString name = QStringLiteral("Budget") + QChar(0x202E) + QStringLiteral("gpj.exe notes");
    model->setName(name);
    const QString card = workspaceDisplayName(name);
    EXPECT_EQ(view.nameField()->text(), card.mid(1, card.size() - 2)) << "the card's text inside its isolate";
    EXPECT_EQ(view.nameField()->text(), QStringLiteral("Budgetgpj.exe notes"));
    EXPECT_EQ(model->name(), name);
}

TEST_F(EditorView, ANewSceneAlwaysHasUnsavedChanges)
{
    view.takeSelectionSnapshot();
    EXPECT_TRUE(view.savedWindowSelections().empty());
    EXPECT_TRUE(view.hasUnsavedChanges());
}

TEST_F(EditorView, ADropFillsThePositionDroppedOnAndARefusedOneChangesNothing)
{
    const QString notes = QStringLiteral("com.example.notes");
    model->fields.choices.modify([&](auto& choices) {
        choices = {WorkspaceApplicationChoice{WorkspaceApplication{notes, QStringLiteral("Notes")}, {}}};
    });
    const std::vector<QUuid> leaves = model->layout().root->leafIDs();
    model->fields.selectedPane.set(leaves[0]);

    EXPECT_FALSE(view.handleDrop({QStringLiteral("sorvan-scene-window:com.example.notes:1:1:unknown")}, leaves[1]));
    EXPECT_TRUE(model->applications().empty());

    EXPECT_TRUE(view.handleDrop({workspaceLaunchDragPayload(notes)}, leaves[1]));
    ASSERT_EQ(model->applications().count(leaves[1]), 1u);
    EXPECT_EQ(model->applications().at(leaves[1]).rawValue, notes);
    EXPECT_EQ(model->applications().count(leaves[0]), 0u);
}

// The mean lightness of a control as its window shows it.
double meanLightness(QWidget& control)
{
    QWidget& window = *control.window();
    const QImage image = window.grab().toImage();
    const QRect area(control.mapTo(&window, QPoint(0, 0)), control.size());
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            sum += image.pixelColor(x, y).lightnessF();
    }
    return sum / std::max(1, area.width() * area.height());
}

// A Scene without a name cannot be saved: in the dark appearance the disabled "保存并应用"
// stays darker than the enabled "关闭", instead of outshining it.
TEST_F(EditorView, ADisabledSaveAndApplyStepsBackInTheDark)
{
    show(view, Appearance::dark);
    model->setName(QString());
    QApplication::processEvents();
    ASSERT_FALSE(view.saveAndApplyButton()->isEnabled()) << "fixture: nothing to save";
    ASSERT_TRUE(view.closeButton()->isEnabled());
    EXPECT_LT(meanLightness(*view.saveAndApplyButton()), meanLightness(*view.closeButton()));
    screenshot(view, QStringLiteral("disabled-save-dark"));
}

// Each template's thumbnail tiles its diagram in Sorvan's accent, in either appearance: a pixel
// inside a tile is the button's own ground under the accent at 0.18.
TEST_F(EditorView, TheTemplateThumbnailsAreInTheAccent)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        show(view, appearance);
        view.resize(1080, 700);
        QApplication::processEvents();
        const QColor accent = sorvanAccent(appearance);
        ASSERT_NE(accent.rgb(), view.palette().color(QPalette::Highlight).rgb()) << "fixture: the two differ";
        for (WorkspaceEditorTemplateButton* button : view.templateButtons()) {
            const QImage image = button->grab().toImage();
            const WorkspaceLayoutDiagram& diagram = *button->diagram();
            const std::vector<WorkspaceLayoutDiagram::Tile> tiles =
                WorkspaceLayoutDiagram::tiles(makeLayoutDefinition(button->layoutTemplate()), {},
                                              QSizeF(diagram.size()));
            ASSERT_FALSE(tiles.empty());
            const QPoint inTile = diagram.mapTo(button, tiles.front().frame.center().toPoint());
            // Between the diagram's edge and its first tile: the button's ground alone.
            const QPoint beside = diagram.mapTo(button, QPoint(0, 0));
            const QColor ground = image.pixelColor(beside);
            const QColor tile = image.pixelColor(inTile);
            const auto over = [&](float ink, float base) { return 0.18f * ink + 0.82f * base; };
            EXPECT_NEAR(tile.redF(), over(accent.redF(), ground.redF()), 0.02) << button->toolTip().toStdString();
            EXPECT_NEAR(tile.greenF(), over(accent.greenF(), ground.greenF()), 0.02);
            EXPECT_NEAR(tile.blueF(), over(accent.blueF(), ground.blueF()), 0.02);
        }
    }
}

// Screenshots for review, light and dark, at the window's size.
class EditorViewScreens : public EditorView {
protected:
    void shoot(const QString& name)
    {
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            show(view, appearance);
            view.resize(1080, 700);
            QApplication::processEvents();
            EXPECT_FALSE(screenshot(view, name + (appearance == Appearance::light ? QStringLiteral("-light")
                                                                                   : QStringLiteral("-dark")))
                             .isNull());
        }
    }
};

// A new Scene: two empty positions inviting a drop, the first selected in the accent; neither
// Save can be pressed, and the footer says what the Scene lacks beside them.
TEST_F(EditorViewScreens, ANewScene)
{
    shoot(QStringLiteral("new"));
    const std::vector<WorkspaceEditorLayoutSlot*> slots = view.layoutSlots()->slotWidgets();
    ASSERT_EQ(slots.size(), 2u);
    for (const WorkspaceEditorLayoutSlot* slot : slots) {
        EXPECT_TRUE(slot->titleLabel()->isVisible());
        EXPECT_EQ(slot->titleLabel()->text().remove(QLatin1Char('\n')), QStringLiteral("将窗口或 App 拖到这里"));
    }
    EXPECT_TRUE(slots[0]->isSelected());
    EXPECT_FALSE(slots[1]->isSelected());
    const QString needsApplication = QStringLiteral("Scene 需要至少一个 App：把窗口或 App 放进布局后即可保存");
    EXPECT_FALSE(view.saveButton()->isEnabled()) << "a Scene without an application does nothing when applied";
    EXPECT_FALSE(view.saveAndApplyButton()->isEnabled());
    EXPECT_EQ(view.progressLabel()->wholeText(), needsApplication);
    EXPECT_TRUE(view.progressLabel()->isVisible());
    EXPECT_EQ(view.saveButton()->toolTip(), needsApplication);
    // Inside the selected slot's border: the accent at 0.12 over the window.
    const QImage picture = slots[0]->grab().toImage();
    const QColor ground = picture.pixelColor(6, slots[0]->height() / 2);
    const QColor accent = sorvanAccent(Appearance::dark);
    const QColor window = view.palette().color(QPalette::Window);
    EXPECT_NEAR(ground.redF(), 0.12 * accent.redF() + 0.88 * window.redF(), 0.02);
    EXPECT_NEAR(ground.greenF(), 0.12 * accent.greenF() + 0.88 * window.greenF(), 0.02);
    EXPECT_NEAR(ground.blueF(), 0.12 * accent.blueF() + 0.88 * window.blueF(), 0.02);
}

TEST_F(EditorViewScreens, TwoMembersASelectedSlotAndEveryListGroup)
{
    const WorkspaceApplication mail{QStringLiteral("com.example.mail"), QStringLiteral("Mail")};
    const WorkspaceApplication notes{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};
    const WorkspaceApplication broken{QStringLiteral("com.example.broken"), QStringLiteral("Broken")};
    WorkspaceEditorModel::Fields& fields = model->fields;
    model->changeTemplate(WorkspaceLayoutTemplate::threeColumns);
    const std::vector<QUuid> leaves = model->layout().root->leafIDs();
    fields.choices.modify([&](auto& choices) { choices = {{mail, {}}, {notes, {}}, {broken, {}}}; });
    fields.runningIDs.set({mail.rawValue, broken.rawValue});
    fields.applicationWindows.modify([&](auto& windows) {
        windows[mail.rawValue] = {
            WorkspaceEditorWindowRow{test::listedWindow(WorkspaceWindowID{mail, 40, 1, std::nullopt}), {}, {}}};
    });
    fields.applicationWindowErrors.set({{broken.rawValue, QStringLiteral("AX 读取超时")}});
    fields.applications.modify([&](auto& applications) {
        applications[leaves[0]] = mail;
        applications[leaves[1]] = notes;
    });
    fields.windowTitles.modify([&](auto& titles) { titles[leaves[0]] = QStringLiteral("Window 1"); });
    fields.selectedPane.set(leaves[2]);
    shoot(QStringLiteral("two-members"));
    EXPECT_EQ(view.progressLabel()->wholeText(), QStringLiteral("2 个布局成员"));
    // Every text a person reads is at least 12 px type: the tiles' second lines and the rows'
    // "应用场景时启动" too.
    int checked = 0;
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++checked;
        EXPECT_GE(QFontInfo(label->font()).pixelSize(), 12) << label->text().toStdString();
    }
    EXPECT_GT(checked, 10);
}

TEST_F(EditorViewScreens, NoScreen)
{
    model->fields.screens.set({});
    EXPECT_FALSE(view.screenSizeLabel()->isVisible()) << "only the heading without a screen";
    EXPECT_FALSE(view.saveButton()->isEnabled());
    shoot(QStringLiteral("no-screen"));
}

// A new Scene's editor gives its name field the keyboard with the default name selected:
// typing replaces it instead of adding to it.
TEST_F(EditorView, TypingInANewSceneReplacesItsDefaultName)
{
    auto fresh = WorkspaceEditorModel::create({}, std::nullopt, {}, WorkspaceEditorApplicationScan{loop.executor(), {}});
    fresh->fields.screens.set(model->fields.screens.value());
    fresh->setName(QStringLiteral("scene 1"));
    WorkspaceEditorView editor{fresh, {}};
    editor.resize(1080, 700);
    show(editor, Appearance::light);
    editor.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor.nameField()) << "fixture: the name takes the keyboard";

    for (const QChar c : QStringLiteral("Keys")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor.nameField(), &press);
    }
    EXPECT_EQ(fresh->fields.name.value(), QStringLiteral("Keys"));
}

// The focus ring of a template at either end of the strip is drawn whole once the strip is
// scrolled to it: the strip leaves it room.
TEST_F(EditorView, TheRingAroundTheLastTemplateIsWhole)
{
    view.activateWindow();
    QApplication::processEvents();
    view.templateButtons().front()->setFocus(Qt::TabFocusReason);
    // Along the strip with the arrows, as a person does.
    for (std::size_t step = 0; step < view.templateButtons().size(); ++step) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &right);
        QApplication::processEvents();
    }
    WorkspaceEditorTemplateButton& last = *view.templateButtons().back();
    ASSERT_EQ(QApplication::focusWidget(), &last);
    auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("templateStripScroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0) << "fixture: the strip scrolls";
    const SorvanFocusRing* focusRing = view.findChild<SorvanFocusRing*>();
    ASSERT_NE(focusRing, nullptr);
    ASSERT_EQ(focusRing->target(), &last);
    const QWidget& ring = *focusRing->ring();
    const QRect shown(ring.mapTo(scroll->viewport(), QPoint(0, 0)), ring.size());
    const QRect button(last.mapTo(scroll->viewport(), QPoint(0, 0)), last.size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
        << "ring " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " in a viewport of "
        << scroll->viewport()->width() << "x" << scroll->viewport()->height();
    EXPECT_GT(shown.right(), button.right()) << "the ring lies beside the button, not over it";
}

namespace {

// How far the button's darkest or lightest pixel (its text) stands from its ground.
double inkContrast(QWidget& button)
{
    const QImage image = button.grab().toImage();
    std::vector<double> lightness;
    for (int y = 4; y < image.height() - 4; ++y) {
        for (int x = 4; x < image.width() - 4; ++x)
            lightness.push_back(image.pixelColor(x, y).lightnessF());
    }
    if (lightness.empty())
        return 0;
    std::vector<double> sorted = lightness;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double ground = sorted[sorted.size() / 2];
    double most = 0;
    for (const double l : lightness)
        most = std::max(most, std::abs(l - ground));
    return most;
}

class DisabledButtons : public EditorView, public ::testing::WithParamInterface<Appearance> {};

} // namespace

// A Save that cannot be used reads as such beside an enabled Close, in either appearance
// (in the dark, its text once shone exactly as Close's did).
TEST_P(DisabledButtons, ADisabledSaveReadsDimmerThanTheEnabledClose)
{
    show(view, GetParam());
    model->setName(QString());
    QApplication::processEvents();
    ASSERT_FALSE(view.saveButton()->isEnabled());
    ASSERT_TRUE(view.closeButton()->isEnabled());
    EXPECT_LT(inkContrast(*view.saveButton()), 0.6 * inkContrast(*view.closeButton()));
    screenshot(view, GetParam() == Appearance::dark ? QStringLiteral("disabled-save-plain-dark")
                                                    : QStringLiteral("disabled-save-plain-light"));
}

INSTANTIATE_TEST_SUITE_P(Appearances, DisabledButtons, ::testing::Values(Appearance::light, Appearance::dark),
                         [](const ::testing::TestParamInfo<Appearance>& info) {
                             return info.param == Appearance::dark ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace sorvan::views
