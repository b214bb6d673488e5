#include "SessionDesktopSupport.h"

#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceNode.h"
#include "session/views/WorkspaceSurface.h"

#include <QLabel>
#include <QRegularExpression>

#include <ostream>
#include <stdexcept>

namespace sorvan::test {
namespace {

// A Scene of one pane holding a window of Notes, the panel built, the pane selected; a window
// of Mail waits outside.
class AttachTest : public SessionDesktopTest {
protected:
    AttachTest()
    {
        controller = makeController(columns({100, 300, 920, 420}, {left}));
        controller->buildPanels();
        controller->layout().frame = {100, 300, 920, 420};
        controller->appliedLayout() = controller->layout();
        attach(*controller, left, notes);
        controller->selected() = left;
        before = controller->layout();
        sim().desktop().resetCallCounts();
        capture.clear();
    }

    void attachMail(std::optional<WorkspaceDrop> drop = std::nullopt,
                    std::optional<WorkspaceWindow> known = std::nullopt, std::optional<QUuid> pane = std::nullopt)
    {
        controller->attachWindow(mail.id, drop, std::move(known), pane);
        loop.runUntilIdle();
    }

    // The pane Mail went into.
    std::optional<QUuid> mailPane() const
    {
        for (const auto& [pane, window] : controller->members().attachments()) {
            if (window.id == mail.id)
                return pane;
        }
        return std::nullopt;
    }

    // The attach's own line; the presentation that follows it logs after it.
    QString attachedLine() const
    {
        const QStringList lines = capture.texts(lcWorkspaceSession()).filter(QStringLiteral("attached pane="));
        return lines.isEmpty() ? QString() : lines.last();
    }

    // The panel tells the reason in words with the application's name; the window's number
    // is only in the log line.
    void expectRefusedInWords(const QString& reason) const
    {
        const QString shown = statusText();
        EXPECT_EQ(shown, describe(WorkspaceControlError(QStringLiteral("加入窗口"), mail.id.application, std::nullopt, reason)));
        EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("\\d")))) << shown.toStdString();
        const QStringList refused = capture.texts(lcWorkspaceSession()).filter(QStringLiteral("attach refused pane="));
        ASSERT_EQ(refused.size(), 1) << refused.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(refused.front().endsWith(QStringLiteral(" app=com.example.mail pid=%1 token=%2: %3")
                                                 .arg(mail.id.pid)
                                                 .arg(mail.id.windowID)
                                                 .arg(reason)))
            << refused.front().toStdString();
    }

    QLabel* status() const { return controller->surface()->status(); }
    QString statusText() const { return status()->isHidden() ? QString() : status()->text(); }

    const QUuid left = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 300, 250});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {700, 300, 400, 300});
    const WorkspaceRect mailBefore{700, 300, 400, 300};
    WorkspaceLayout before;
    std::shared_ptr<WorkspaceSessionController> controller;
};

struct RefusalCase {
    const char* name;
    bool busy;
    bool notesAgain;     // the window already in the left pane
    bool intoLeftPane;   // the occupied pane given
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class AttachRefusal : public AttachTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AttachRefusal, ChangesNothingAndSaysNothing)
{
    const RefusalCase& c = GetParam();
    if (c.busy)
        controller->operation().begin();
    const auto attachments = controller->members().attachments();
    controller->attachWindow(c.notesAgain ? notes.id : mail.id, std::nullopt, std::nullopt,
                             c.intoLeftPane ? std::optional<QUuid>(left) : std::nullopt);
    loop.runUntilIdle();

    EXPECT_EQ(controller->members().attachments(), attachments);
    EXPECT_EQ(controller->layout(), before);
    EXPECT_EQ(controller->operation().busy(), c.busy);
    EXPECT_EQ(controller->drags().generation(), 0);
    EXPECT_EQ(frameWrites(), 0);
    EXPECT_EQ(statusText(), QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, AttachRefusal,
                         ::testing::Values(RefusalCase{"Busy", true, false, false},
                                           RefusalCase{"AlreadyAttached", false, true, false},
                                           RefusalCase{"OccupiedPane", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachTest, AWindowOfASavedApplicationFillsItsPaneAndKeepsTheTree)
{
    const QUuid saved = QUuid::createUuid();
    controller->layout() = columns({100, 200, 1000, 600}, {left, saved});
    before = controller->layout();
    controller->members().saveApplication(saved, mail.id.application);

    attachMail();

    EXPECT_EQ(mailPane(), saved);
    EXPECT_EQ(controller->layout().root, before.root) << "the same tree";
    EXPECT_EQ(controller->appliedLayout(), controller->layout());
    EXPECT_EQ(controller->selected(), saved);
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_EQ(frameOf(mail), *controller->accessibilityFrame(saved, controller->layout()));
    EXPECT_EQ(controller->members().actualBounds().at(saved), frameOf(mail));
    EXPECT_TRUE(attachedLine().startsWith(QStringLiteral("attached pane=%1 app=com.example.mail pid=%2 placement=")
                                              .arg(saved.toString(QUuid::WithoutBraces))
                                              .arg(mail.app.pid)))
        << attachedLine().toStdString();
}

TEST_F(AttachTest, ADropOnAnEdgePutsANewPaneOnThatSide)
{
    attachMail(WorkspaceDrop{left, WorkspacePlacement::top});

    const std::optional<QUuid> pane = mailPane();
    ASSERT_TRUE(pane);
    const WorkspaceNode::Split* split = controller->layout().root->asSplit();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->axis, WorkspaceAxis::rows);
    EXPECT_EQ(controller->layout().root->paneIDs(), (std::vector<QUuid>{*pane, left})) << "above the left pane";
    EXPECT_EQ(controller->selected(), pane);
    EXPECT_EQ(frameOf(mail), *controller->accessibilityFrame(*pane, controller->layout()));
    EXPECT_TRUE(attachedLine().endsWith(QStringLiteral("placement=top")));
}

struct ChosenSideCase {
    const char* name;
    std::optional<WorkspaceDrop> drop;
};

void PrintTo(const ChosenSideCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChosenSide : public AttachTest, public ::testing::WithParamInterface<ChosenSideCase> {};

TEST_P(ChosenSide, TakesTheSidePreferredForADefaultWindowBesideTheNeighbour)
{
    std::optional<WorkspaceDrop> drop = GetParam().drop;
    if (drop)
        drop->target = left;
    const WorkspacePlacement side =
        before.preferredPlacement({400, 220}, left, controller->visibleFrame(before.frame));
    attachMail(drop);

    const std::optional<QUuid> pane = mailPane();
    ASSERT_TRUE(pane);
    WorkspaceLayout expected = before;
    expected.insertPane(*pane, left, side);
    EXPECT_EQ(controller->layout().root->asSplit()->axis, expected.root->asSplit()->axis);
    EXPECT_EQ(controller->layout().root->paneIDs(), expected.root->paneIDs());
    EXPECT_TRUE(attachedLine().endsWith(QStringLiteral("placement=") + rawValue(side)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChosenSide,
                         ::testing::Values(ChosenSideCase{"NoDrop", std::nullopt},
                                           ChosenSideCase{"CentreDrop", WorkspaceDrop{{}, WorkspacePlacement::center}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachTest, AnUnavailableWindowIsRefusedWithTheReason)
{
    sim().desktop().setWindowMinimized(mail.number, true);
    const std::optional<QString> reason = inspect(mail.id).unavailableReason;
    ASSERT_TRUE(reason);
    attachMail();

    expectRefusedInWords(*reason);
    EXPECT_FALSE(mailPane());
    EXPECT_EQ(controller->layout(), before);
    EXPECT_FALSE(controller->operation().busy());
}

TEST_F(AttachTest, TheOwnersRuleRefusesAnApplication)
{
    controller->hooks().memberAdmissionReason = [](const WorkspaceApplication& application) -> std::optional<QString> {
        if (application.rawValue == QStringLiteral("com.example.mail"))
            return QStringLiteral("不属于此 Scene");
        return std::nullopt;
    };
    attachMail();

    expectRefusedInWords(QStringLiteral("不属于此 Scene"));
    EXPECT_FALSE(mailPane());
    EXPECT_EQ(frameWrites(), 0);
}

TEST_F(AttachTest, AFailedPassPutsADraggedInWindowBackWhereTheDragBegan)
{
    const WorkspaceWindow atDragStart = inspect(mail.id);
    sim().desktop().setWindowBounds(mail.number, {800, 350, 400, 300}); // dropped here
    // Notes cannot become as wide as its pane.
    sim().desktop().updateWindow(notes.number, [](sim::SimWindow& window) { window.maximumSize = WorkspaceSize{350, 600}; });

    attachMail(std::nullopt, atDragStart);

    EXPECT_EQ(frameOf(mail), mailBefore);
    EXPECT_EQ(frameOf(notes), (WorkspaceRect{50, 60, 300, 250}));
    EXPECT_FALSE(mailPane());
    EXPECT_EQ(controller->layout(), before);
    EXPECT_EQ(controller->members().size(), 1U);
    EXPECT_EQ(controller->members().actualBounds().size(), 1U) << "only the left pane's frame";
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("notes · 调整窗口大小"))) << statusText().toStdString();
    EXPECT_FALSE(controller->operation().busy());
}

TEST_F(AttachTest, WhenTheWindowCannotGoBackEitherItsPaneIsSuspended)
{
    const WorkspaceWindow atDragStart = inspect(mail.id);
    sim().desktop().setWindowBounds(mail.number, {800, 350, 300, 200});
    // Mail can no longer take the frame it had, nor Notes its pane.
    sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.maximumSize = WorkspaceSize{350, 250}; });
    sim().desktop().updateWindow(notes.number, [](sim::SimWindow& window) { window.maximumSize = WorkspaceSize{350, 600}; });

    attachMail(std::nullopt, atDragStart);

    const std::optional<QUuid> pane = mailPane();
    ASSERT_TRUE(pane) << "still attached";
    EXPECT_TRUE(controller->members().isSuspended(*pane));
    EXPECT_TRUE(controller->layout().root->containsPane(*pane)) << "the layout keeps the pane";
    const QStringList parts = statusText().split(QStringLiteral("；恢复原窗口失败："));
    ASSERT_EQ(parts.size(), 2) << statusText().toStdString();
    EXPECT_TRUE(parts[0].startsWith(QStringLiteral("notes · 调整窗口大小")));
    EXPECT_EQ(parts[1], refusedFrame(mail, mailBefore, {mailBefore.origin, WorkspaceSize{350, 250}}));
    EXPECT_FALSE(controller->operation().busy());
}

TEST_F(AttachTest, WhenTheOwnerFailsTheOtherWindowsGetTheirRoomBack)
{
    bool asked = false;
    controller->hooks().onAttach = [&asked](QUuid, WorkspaceWindow, WorkspaceLayout) -> Task<void> {
        asked = true;
        throw std::runtime_error("the owner refused");
        co_return;
    };
    attachMail();

    EXPECT_TRUE(asked);
    EXPECT_FALSE(mailPane());
    EXPECT_EQ(frameOf(mail), mailBefore);
    EXPECT_EQ(controller->layout(), before);
    EXPECT_EQ(controller->appliedLayout(), before);
    EXPECT_EQ(controller->selected(), left);
    EXPECT_EQ(frameOf(notes), *controller->accessibilityFrame(left, before)) << "no longer squeezed";
    EXPECT_EQ(statusText(), QStringLiteral("the owner refused"));
    EXPECT_FALSE(controller->operation().busy());
}

// A Scene that cannot grow on its screen for the window joining it: the panel names that
// window, not one already in the Scene.
struct FitCase {
    const char* name;
    bool savedPane;  // else a new pane beside Notes
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class AttachFit : public AttachTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(AttachFit, NamesTheWindowJoining)
{
    const QUuid right = QUuid::createUuid();
    WorkspaceLayout wide = columns({20, 20, 1400, 850}, GetParam().savedPane ? std::vector{left, right}
                                                                             : std::vector{left});
    WorkspaceRect mailFrame = mailBefore;
    if (GetParam().savedPane) {
        controller->members().saveApplication(right, mail.id.application);
        // Mail insists on more room than its pane leaves beside Notes.
        mailFrame = {100, 100, 1100, 300};
        sim().desktop().setWindowBounds(mail.number, mailFrame);
        sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.minimumSize = WorkspaceSize{1100, 300}; });
    } else {
        // Notes needs most of the screen: no pane fits beside it.
        wide.minimumWindowSizes[left] = {1100, 700};
    }
    controller->layout() = wide;
    controller->appliedLayout() = wide;
    attachMail();

    EXPECT_FALSE(mailPane());
    const QString shown = statusText();
    EXPECT_TRUE(shown.startsWith(mail.id.application.title + QStringLiteral(" · 适配分区"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(notes.id.application.title)) << shown.toStdString();
    EXPECT_EQ(frameOf(mail), mailFrame);
    EXPECT_FALSE(controller->operation().busy());
}

INSTANTIATE_TEST_SUITE_P(Cases, AttachFit,
                         ::testing::Values(FitCase{"NewPane", false}, FitCase{"PaneSavedForIt", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachTest, AScenePushedPastItsScreenByANewPaneMovesBackOntoIt)
{
    // Near the right edge: a pane added on the right grows the Scene past it.
    WorkspaceLayout nearTheEdge = columns({500, 300, 920, 420}, {left});
    nearTheEdge.minimumWindowSizes[left] = {600, 300};
    controller->layout() = nearTheEdge;
    controller->appliedLayout() = nearTheEdge;
    attachMail(WorkspaceDrop{left, WorkspacePlacement::right});

    const std::optional<QUuid> pane = mailPane();
    ASSERT_TRUE(pane) << statusText().toStdString();
    const WorkspaceRect frame = controller->layout().frame;
    const WorkspaceRect visible = controller->visibleFrame(frame);
    EXPECT_GT(frame.width(), 920) << "the Scene grew";
    EXPECT_LE(frame.maxX(), visible.maxX());
    EXPECT_GE(frame.minX(), visible.minX());
    EXPECT_EQ(frameOf(mail), *controller->accessibilityFrame(*pane, controller->layout()));
    EXPECT_EQ(frameOf(notes), *controller->accessibilityFrame(left, controller->layout()));
}

// Where Mail's window lies when it is added: the Scene is on the primary display's desktop.
enum class MailDesktop { scenes, otherDisplays, hiddenOne, everyOne };

struct DesktopCase {
    const char* name;
    MailDesktop desktop;
    bool joins;
};

void PrintTo(const DesktopCase& c, std::ostream* os)
{
    *os << c.name;
}

class AttachDesktop : public AttachTest, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(AttachDesktop, JoinsFromADesktopInSightAndIsRefusedFromOneOutOfIt)
{
    std::set<std::uint64_t> spaces;
    switch (GetParam().desktop) {
    case MailDesktop::scenes: spaces = {1}; break;
    case MailDesktop::otherDisplays: spaces = {2}; break;
    case MailDesktop::hiddenOne: spaces = {sim().desktop().addSpace(1).id}; break;
    case MailDesktop::everyOne: break;
    }
    sim().desktop().setWindowSpaces(mail.number, spaces);
    attachMail();

    EXPECT_EQ(mailPane().has_value(), GetParam().joins);
    if (GetParam().joins) {
        EXPECT_EQ(frameOf(mail), *controller->accessibilityFrame(*mailPane(), controller->layout()));
        return;
    }
    expectRefusedInWords(L10n::text(L10n::message("这个窗口在另一个桌面上；请先把它移到 Scene 所在的桌面，再加入。")));
    EXPECT_EQ(frameOf(mail), mailBefore);
    EXPECT_EQ(frameWrites(), 0);
    EXPECT_EQ(controller->layout(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttachDesktop,
                         ::testing::Values(DesktopCase{"TheScenes", MailDesktop::scenes, true},
                                           DesktopCase{"ShownOnAnotherDisplay", MailDesktop::otherDisplays, true},
                                           DesktopCase{"OutOfSight", MailDesktop::hiddenOne, false},
                                           DesktopCase{"Every", MailDesktop::everyOne, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachTest, TheOwnerHearsOfTheNewMemberWithItsLayout)
{
    std::optional<QUuid> heardPane;
    std::optional<WorkspaceLayout> heardLayout;
    controller->hooks().onAttach = [&](QUuid pane, WorkspaceWindow window, WorkspaceLayout layout) -> Task<void> {
        heardPane = pane;
        heardLayout = layout;
        EXPECT_EQ(window.bounds, frameOf(mail)) << "read again after the pass";
        co_return;
    };
    controller->setStatus(QStringLiteral("earlier"), true);
    attachMail();

    EXPECT_EQ(heardPane, mailPane());
    EXPECT_EQ(heardLayout, controller->layout());
    EXPECT_EQ(statusText(), QString());
}

} // namespace
} // namespace sorvan::test
