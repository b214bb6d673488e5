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

// A part of the acted card, or the next card's face.
enum class Part { face, edit, remove, cancelApply, wholeCard, nextFace };

const char* nameOf(Part part)
{
    switch (part) {
    case Part::face: return "face";
    case Part::edit: return "edit button";
    case Part::remove: return "delete button";
    case Part::cancelApply: return "cancel button";
    case Part::wholeCard: return "card itself";
    case Part::nextFace: return "next card's face";
    }
    return "?";
}

struct Step {
    WorkspaceRuntimeStatus status;
    std::int64_t members;
    Part focus;
};

struct FocusCase {
    const char* name;
    Part start;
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

    QWidget* part(Part which) const
    {
        switch (which) {
        case Part::face: return first->face();
        case Part::edit: return first->editButton();
        case Part::remove: return first->deleteButton();
        case Part::cancelApply: return first->cancelApplyButton();
        case Part::wholeCard: return first;
        case Part::nextFace: return second->face();
        }
        return nullptr;
    }

    // The part that has the host's focus, by name.
    const char* focusedPart() const
    {
        for (const Part which : {Part::face, Part::edit, Part::remove, Part::cancelApply, Part::wholeCard,
                                 Part::nextFace}) {
            if (host.focusWidget() == part(which))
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
    part(c.start)->setFocus(Qt::TabFocusReason);
    ASSERT_STREQ(focusedPart(), nameOf(c.start));
    for (const Step& step : c.steps) {
        factory.updateCard(*first, acted(step.status, step.members));
        EXPECT_STREQ(focusedPart(), nameOf(step.focus)) << "with the card " << first->card().statusText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Apply, SceneCardFocus,
    ::testing::Values(
        FocusCase{"AppliedFromItsFace",
                  Part::face,
                  {{WorkspaceRuntimeStatus::opening(), 2, Part::cancelApply},
                   {WorkspaceRuntimeStatus::open(), 2, Part::face}}},
        // Save and Apply in the editor opened from the card's edit button.
        FocusCase{"AppliedFromTheEditorOfItsEditButton",
                  Part::edit,
                  {{WorkspaceRuntimeStatus::opening(), 2, Part::cancelApply},
                   {WorkspaceRuntimeStatus::partial(QStringLiteral("1 个窗口未放置")), 2, Part::edit}}},
        FocusCase{"StoppedWithItsCross",
                  Part::face,
                  {{WorkspaceRuntimeStatus::opening(), 2, Part::cancelApply},
                   {WorkspaceRuntimeStatus::closed(), 2, Part::face}}},
        // No control can act while the Scene closes: the card holds the keyboard.
        FocusCase{"ClosedWhileEveryControlWaits",
                  Part::remove,
                  {{WorkspaceRuntimeStatus::closing(), 2, Part::wholeCard},
                   {WorkspaceRuntimeStatus::closed(), 2, Part::remove}}},
        // Emptied elsewhere, the face cannot apply: the next control of the card takes it.
        FocusCase{"EmptiedWhileItsFaceHadTheKeyboard",
                  Part::face,
                  {{WorkspaceRuntimeStatus::closed(), 0, Part::edit}}},
        // A card without the keyboard takes none.
        FocusCase{"AppliedWhileTheNextCardHadTheKeyboard",
                  Part::nextFace,
                  {{WorkspaceRuntimeStatus::opening(), 2, Part::nextFace},
                   {WorkspaceRuntimeStatus::open(), 2, Part::nextFace}}}));

// Tab goes on from a card holding the keys while none of its controls can act, to the next
// card, as from any of its controls.
TEST_F(SceneCardRow, TabFromACardHoldingTheKeysGoesOnToTheNextCard)
{
    first->deleteButton()->setFocus(Qt::TabFocusReason);
    factory.updateCard(*first, acted(WorkspaceRuntimeStatus::closing()));
    ASSERT_STREQ(focusedPart(), "card itself");

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(host.windowHandle(), &tab);
    EXPECT_STREQ(focusedPart(), "next card's face");
}

} // namespace
} // namespace sorvan::test
