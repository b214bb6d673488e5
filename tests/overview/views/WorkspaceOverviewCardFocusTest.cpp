// Where the keyboard is while a Scene's card changes under it: an apply greys and hides the
// control that had it, and Qt would hand it on to the next card, where the next Return acts.
#include "CardTestSupport.h"

#include "overview/views/CardCircleButton.h"
#include "overview/views/DrawerKeyboard.h"
#include "overview/views/OverviewCardViewFactory.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "views/testing/ViewTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>
#include <vector>

namespace sorvan::test {
namespace {

OverviewWorkspaceCard scene(const char* id, const char* name, WorkspaceRuntimeStatus status, std::int64_t members = 2)
{
    OverviewWorkspaceCard card;
    card.id = QUuid(QString::fromLatin1(id));
    card.name = QString::fromUtf8(name);
    card.memberCount = members;
    card.runtimeStatus = std::move(status);
    return card;
}

OverviewWorkspaceCard acted(WorkspaceRuntimeStatus status, std::int64_t members = 2)
{
    return scene("00000000-0000-4000-8000-000000000101", "写作", std::move(status), members);
}

OverviewWorkspaceCard next()
{
    return scene("00000000-0000-4000-8000-000000000102", "阅读", WorkspaceRuntimeStatus::closed());
}

// A control of the acted card (or the card itself), or the next card's face.
enum class Control { face, edit, remove, cancelApply, wholeCard, nextFace };

const char* nameOf(Control control)
{
    switch (control) {
    case Control::face: return "face";
    case Control::edit: return "edit button";
    case Control::remove: return "delete button";
    case Control::cancelApply: return "cancel button";
    case Control::wholeCard: return "card itself";
    case Control::nextFace: return "next card's face";
    }
    return "?";
}

struct Step {
    WorkspaceRuntimeStatus status;
    std::int64_t members;
    Control focus;
};

struct FocusCase {
    const char* name;
    Control start;
    std::vector<Step> steps;
};

void PrintTo(const FocusCase& c, std::ostream* os)
{
    *os << c.name;
}

// Two cards side by side in a drawer's console, a header button above them and its footer
// below them.
class SceneCardRow : public views::ViewTest {
protected:
    void SetUp() override
    {
        auto* column = new QVBoxLayout(&host);
        column->addWidget(new QPushButton(QStringLiteral("···"), &host));
        auto* row = new QHBoxLayout;
        column->addLayout(row);
        first = static_cast<WorkspaceOverviewCard*>(factory.makeCard(acted(WorkspaceRuntimeStatus::closed()), &host));
        second = static_cast<WorkspaceOverviewCard*>(factory.makeCard(next(), &host));
        row->addWidget(first);
        row->addWidget(second);
        auto* footer = new QWidget(&host);
        (new QHBoxLayout(footer))->addWidget(new QPushButton(QStringLiteral("新建 Scene"), footer));
        column->addWidget(footer);
        new DrawerKeyboard(host, *footer);
        show(host, views::Appearance::light);
        host.resize(500, 200);
        host.activateWindow();
        QApplication::processEvents();
    }

    QWidget* control(Control which) const
    {
        switch (which) {
        case Control::face: return first->face();
        case Control::edit: return first->editButton();
        case Control::remove: return first->deleteButton();
        case Control::cancelApply: return first->cancelApplyButton();
        case Control::wholeCard: return first;
        case Control::nextFace: return second->face();
        }
        return nullptr;
    }

    // The control that has the host's focus, by name.
    const char* focusedControl() const
    {
        for (const Control which : {Control::face, Control::edit, Control::remove, Control::cancelApply, Control::wholeCard,
                                 Control::nextFace}) {
            if (host.focusWidget() == control(which))
                return nameOf(which);
        }
        return host.focusWidget() ? "another control" : "nothing";
    }

    VirtualLoop loop;
    CardWorld world{loop};
    std::shared_ptr<RecordingCardOperations> operations = std::make_shared<RecordingCardOperations>();
    OverviewCardViewFactory factory{MainExecutor(loop.executor()), world.services, operations};
    QWidget host;
    WorkspaceOverviewCard* first = nullptr;
    WorkspaceOverviewCard* second = nullptr;
};

class SceneCardFocus : public SceneCardRow, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(SceneCardFocus, TheKeyboardStaysOnTheCardThePersonActedOn)
{
    const FocusCase& c = GetParam();
    ASSERT_EQ(QGuiApplication::focusWindow(), host.windowHandle());
    control(c.start)->setFocus(Qt::TabFocusReason);
    ASSERT_STREQ(focusedControl(), nameOf(c.start));
    for (const Step& step : c.steps) {
        factory.updateCard(*first, acted(step.status, step.members));
        EXPECT_STREQ(focusedControl(), nameOf(step.focus)) << "with the card " << first->card().statusText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Apply, SceneCardFocus,
    ::testing::Values(
        FocusCase{"AppliedFromItsFace",
                  Control::face,
                  {{WorkspaceRuntimeStatus::opening(), 2, Control::cancelApply},
                   {WorkspaceRuntimeStatus::open(), 2, Control::face}}},
        // Save and Apply in the editor opened from the card's edit button.
        FocusCase{"AppliedFromTheEditorOfItsEditButton",
                  Control::edit,
                  {{WorkspaceRuntimeStatus::opening(), 2, Control::cancelApply},
                   {WorkspaceRuntimeStatus::partial(QStringLiteral("1 个窗口未放置")), 2, Control::edit}}},
        FocusCase{"StoppedWithItsCross",
                  Control::face,
                  {{WorkspaceRuntimeStatus::opening(), 2, Control::cancelApply},
                   {WorkspaceRuntimeStatus::closed(), 2, Control::face}}},
        // No control can act while the Scene closes: the card holds the keyboard.
        FocusCase{"ClosedWhileEveryControlWaits",
                  Control::remove,
                  {{WorkspaceRuntimeStatus::closing(), 2, Control::wholeCard},
                   {WorkspaceRuntimeStatus::closed(), 2, Control::remove}}},
        // Emptied elsewhere, the face cannot apply: the next control of the card takes it.
        FocusCase{"EmptiedWhileItsFaceHadTheKeyboard",
                  Control::face,
                  {{WorkspaceRuntimeStatus::closed(), 0, Control::edit}}},
        // A card without the keyboard takes none.
        FocusCase{"AppliedWhileTheNextCardHadTheKeyboard",
                  Control::nextFace,
                  {{WorkspaceRuntimeStatus::opening(), 2, Control::nextFace},
                   {WorkspaceRuntimeStatus::open(), 2, Control::nextFace}}}));

// Tab goes on from a card holding the keys while none of its controls can act, to the next
// card, as from any of its controls.
TEST_F(SceneCardRow, TabFromACardHoldingTheKeysGoesOnToTheNextCard)
{
    first->deleteButton()->setFocus(Qt::TabFocusReason);
    factory.updateCard(*first, acted(WorkspaceRuntimeStatus::closing()));
    ASSERT_STREQ(focusedControl(), "card itself");

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(host.windowHandle(), &tab);
    EXPECT_STREQ(focusedControl(), "next card's face");
}

} // namespace
} // namespace sorvan::test
