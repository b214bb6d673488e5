// Where the editor's keyboard is while an operation greys its controls: no greyed control and
// no control the person did not choose shows the ring; the one they used has it back after.
#include "EditorViewFixture.h"

#include "editor/views/WorkspaceEditorApplicationList.h"
#include "views/theme/SorvanFocusRing.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace sorvan::views {
namespace {

struct FocusCase {
    const char* name;
    std::function<QWidget*(WorkspaceEditorView&)> control;
};

void PrintTo(const FocusCase& c, std::ostream* os)
{
    *os << c.name;
}

// With one member, so that both Save buttons can act, and the keyboard in its window.
class EditorFocus : public EditorView {
protected:
    void SetUp() override
    {
        EditorView::SetUp();
        const QUuid leaf = model->layout().root->leafIDs().front();
        model->fields.applications.modify([&](auto& applications) {
            applications[leaf] = WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")};
        });
        view.activateWindow();
        QApplication::processEvents();
    }

    QWidget* ringTarget() const { return view.findChild<SorvanFocusRing*>()->target(); }
};

class EditorFocusWhileRunning : public EditorFocus, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(EditorFocusWhileRunning, TheEditorHoldsTheKeysAndGivesThemBackToTheControlUsed)
{
    ASSERT_EQ(QGuiApplication::focusWindow(), view.windowHandle());
    QWidget& used = *GetParam().control(view);
    used.setFocus(Qt::TabFocusReason);
    ASSERT_EQ(ringTarget(), &used);

    model->fields.isBusy.set(true);
    ASSERT_FALSE(used.isEnabled()) << "fixture: the operation greys the control";
    EXPECT_EQ(QApplication::focusWidget(), &view) << "the keys went to "
                                                  << QApplication::focusWidget()->metaObject()->className();
    EXPECT_EQ(ringTarget(), nullptr) << "a ring shows while no control the person chose can act";

    model->fields.isBusy.set(false);
    EXPECT_EQ(QApplication::focusWidget(), &used);
    EXPECT_EQ(ringTarget(), &used);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, EditorFocusWhileRunning,
    ::testing::Values(FocusCase{"SaveAndApply", [](WorkspaceEditorView& view) { return view.saveAndApplyButton(); }},
                      FocusCase{"Save", [](WorkspaceEditorView& view) { return view.saveButton(); }},
                      FocusCase{"Name", [](WorkspaceEditorView& view) { return view.nameField(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Moved elsewhere meanwhile, the keys stay where the person put them.
TEST_F(EditorFocus, ATabWhileRunningKeepsTheKeysWhereTheyWent)
{
    view.saveAndApplyButton()->setFocus(Qt::TabFocusReason);
    model->fields.isBusy.set(true);
    ASSERT_EQ(QApplication::focusWidget(), &view);
    QWidget* search = view.applicationList()->searchField();
    search->setFocus(Qt::TabFocusReason);

    model->fields.isBusy.set(false);
    EXPECT_EQ(QApplication::focusWidget(), search);
}

} // namespace
} // namespace sorvan::views
