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

#include <cstdlib>
#include <ostream>

namespace sorvan::test {
namespace {

// The share of the band just around `control` (where the ring lies) drawn in `colour`, counted
// where the control's parent shows it.
double ringShare(const QImage& window, const QWidget& control, const QColor& colour)
{
    constexpr int reach = SorvanFocusRing::width + SorvanFocusRing::gap;
    const QWidget& top = *control.window();
    const QRect inner(control.mapTo(&top, QPoint(0, 0)), control.size());
    const QRect outer = inner.adjusted(-reach, -reach, reach, reach);
    const QRect gapped = inner.adjusted(-SorvanFocusRing::gap, -SorvanFocusRing::gap, SorvanFocusRing::gap,
                                        SorvanFocusRing::gap);
    const QWidget& parent = *control.parentWidget();
    const QRect shown = parent.visibleRegion().boundingRect().translated(parent.mapTo(&top, QPoint(0, 0)));
    const double scale = window.devicePixelRatio();
    int band = 0;
    int ring = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            const QPoint at(x, y);
            if (gapped.contains(at) || !shown.contains(at))
                continue;
            ++band;
            const QColor seen = window.pixelColor(QPoint(int(x * scale), int(y * scale)));
            if (std::abs(seen.red() - colour.red()) <= 40 && std::abs(seen.green() - colour.green()) <= 40
                && std::abs(seen.blue() - colour.blue()) <= 40)
                ++ring;
        }
    }
    return band == 0 ? 0 : double(ring) / band;
}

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
    setup.appearance = GetParam();
    startShowing(std::move(setup));
    openTab(OverviewCategory::workspace);
    ASSERT_EQ(shownCards<WorkspaceOverviewCard>().size(), 1);
    clickOn(*shownCards<WorkspaceOverviewCard>().front()->editButton());
    clickStatusItem();
    WorkspaceEditorView* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    QWidget& window = *editor->window();
    const QColor ring = SorvanFocusRing::colour(GetParam() == SystemAppearance::dark ? views::Appearance::dark
                                                                                        : views::Appearance::light);

    clickOn(*editor->nameField());
    ASSERT_EQ(QGuiApplication::focusWindow(), window.windowHandle()) << "the editor has the keyboard";
    QWidget* first = window.focusWidget();
    ASSERT_EQ(first, editor->nameField());
    bool reachedTemplate = false;
    bool reachedSaveAndApply = false;
    QWidget* focused = first;
    for (int step = 0; step < 60; ++step) {
        QApplication::processEvents();
        const QImage drawn = window.grab().toImage();
        EXPECT_GE(ringShare(drawn, *focused, ring), 0.6) << "no ring around " << describe(*focused).toStdString();
        reachedTemplate = reachedTemplate || qobject_cast<WorkspaceEditorTemplateButton*>(focused);
        if (focused == editor->saveAndApplyButton()) {
            reachedSaveAndApply = true;
            screenshot(window, GetParam() == SystemAppearance::dark ? QStringLiteral("save-and-apply-focused-dark")
                                                                    : QStringLiteral("save-and-apply-focused-light"));
        }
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
                             return info.param == SystemAppearance::dark ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace sorvan::test
