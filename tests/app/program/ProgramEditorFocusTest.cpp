// The editor worked from the keyboard: wherever Tab takes the focus, a person sees it.
#include "ProgramEndToEnd.h"

#include "editor/views/WorkspaceEditorTemplateButton.h"
#include "editor/views/WorkspaceEditorView.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "views/Appearance.h"
#include "views/theme/SorvanFocusRing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <ostream>

namespace sorvan::test {
namespace {

// Names a control in a failure message: a QPushButton reading Save gives QPushButton "Save". A
// button without text falls back to its accessible name, and a widget with neither gives the class
// name alone.
QString describe(const QWidget& widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    else if (!widget.accessibleName().isEmpty())
        name += QStringLiteral(" \"") + widget.accessibleName() + QLatin1Char('"');
    return name;
}

class EditorFocus : public ProgramEndToEnd, public ::testing::WithParamInterface<SystemAppearance> {};

TEST_P(EditorFocus, EveryTabStopShowsARing)
{
    ProgramSetup setup = defaultSetup();
    // Has to be set before startShowing(), which takes the setup by move.
    setup.appearance = GetParam();
    startShowing(std::move(setup));
    openTab(OverviewCategory::workspace);
    ASSERT_EQ(shownCards<WorkspaceOverviewCard>().size(), 1);
    clickOn(*shownCards<WorkspaceOverviewCard>().front()->editButton());
    clickStatusItem();
    WorkspaceEditorView* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    QWidget& window = *editor->window();
    // The expected colour follows from the test's parameter, so a window drawn in the wrong
    // appearance does not supply its own answer.
    const QColor ring = SorvanFocusRing::colour(GetParam() == SystemAppearance::dark ? views::Appearance::dark
                                                                                        : views::Appearance::light);
    // The share of the band just around a control (where the ring lies) drawn in the ring's colour.
    const auto ringShare = [&ring](const QImage& drawn, const QWidget& control) {
        // The band starts at the ring's gap from the control and ends at gap plus width, leaving
        // out the control's own pixels.
        return shareAround(drawn, control, SorvanFocusRing::gap, SorvanFocusRing::width + SorvanFocusRing::gap, ring);
    };

    clickOn(*editor->nameField());
    ASSERT_EQ(QGuiApplication::focusWindow(), window.windowHandle()) << "the editor has the keyboard";
    QWidget* first = window.focusWidget();
    // The walk begins at the name field, and coming back to it is what ends the loop.
    ASSERT_EQ(first, editor->nameField());
    bool reachedTemplate = false;
    bool reachedSaveAndApply = false;
    QWidget* focused = first;
    // The bound stops a Tab order that never returns to the name; the check after the loop then
    // fails instead of the test hanging.
    for (int step = 0; step < 60; ++step) {
        // Lets the pending focus and paint events run, so the picture shows the ring where the
        // focus is now.
        QApplication::processEvents();
        const QImage drawn = window.grab().toImage();
        // At least 60 % of the band must have the ring's colour. EXPECT lets the walk go on, so
        // one run reports every control without a ring.
        EXPECT_GE(ringShare(drawn, *focused), 0.6) << "no ring around " << describe(*focused).toStdString();
        reachedTemplate = reachedTemplate || qobject_cast<WorkspaceEditorTemplateButton*>(focused);
        if (focused == editor->saveAndApplyButton()) {
            reachedSaveAndApply = true;
            screenshot(window, GetParam() == SystemAppearance::dark ? QStringLiteral("save-and-apply-focused-dark")
                                                                    : QStringLiteral("save-and-apply-focused-light"));
        }
        // Sent to the window, so that the key takes the usual way to the focused control and moves
        // the focus from there.
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        focused = window.focusWidget();
        ASSERT_NE(focused, nullptr);
        if (focused == first)
            break;
    }
    EXPECT_EQ(focused, first) << "Tab came back to the name";
    EXPECT_TRUE(reachedTemplate);
    EXPECT_TRUE(reachedSaveAndApply);
}

INSTANTIATE_TEST_SUITE_P(Appearances, EditorFocus, ::testing::Values(SystemAppearance::light, SystemAppearance::dark),
                         [](const auto& info) {
                             // Ends the test's name, as in
                             // Appearances/EditorFocus.EveryTabStopShowsARing/Dark.
                             return info.param == SystemAppearance::dark ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace sorvan::test
