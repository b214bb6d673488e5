#include "ProgramLiveSession.h"

#include "app/drawer/MenuBarDrawerPanel.h"
#include "app/drawer/MenuBarDrawerPanelController.h"
#include "app/status/StatusItemController.h"
#include "foundation/LogCapture.h"
#include "model/OverviewCategory.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/CategoryTab.h"
#include "overview/views/WindowConsoleView.h"
#include "overview/views/WindowOverviewCard.h"

#include <functional>
#include <ostream>

namespace sorvan::test {
namespace {

// A member window that goes away while the Scene lives, and the three ways it goes.
class ProgramSessionMembers : public ProgramLiveSession {
public:
    using ProgramLiveSession::program;
    using ProgramLiveSession::textEditPID;
    using ProgramLiveSession::textEditWindow;
    using ProgramLiveSession::window;

    MenuBarDrawerPanel& drawer() const
    {
        return program->delegate()->statusItemController()->drawerPanelController().panel();
    }

    // Through the drawer: the status item, the applications tab, the window card's ×.
    void closeThroughItsCard(const QString& title)
    {
        const std::optional<WorkspaceRect> item = viewer().statusItemFrame();
        ASSERT_TRUE(item);
        click(viewer().toQt({item->midX(), item->midY()}).toPoint());
        ASSERT_TRUE(drawer().isVisible()) << "the drawer opened";
        auto* console = drawer().findChild<WindowConsoleView*>();
        ASSERT_NE(console, nullptr);
        CategoryTab* tab = console->tab(OverviewCategory::application);
        ASSERT_NE(tab, nullptr);
        click(DesktopPointer::centreOf(*tab));
        loop.runFor(1s);
        WindowOverviewCard* card = nullptr;
        for (WindowOverviewCard* each : drawer().findChildren<WindowOverviewCard*>()) {
            if (each->isVisibleTo(&drawer()) && each->content().title == title)
                card = each;
        }
        ASSERT_NE(card, nullptr) << "the drawer shows the card of " << title.toStdString();
        click(DesktopPointer::centreOf(*card->closeButton()));
    }

    // The member's error lines, by text, that came more than once.
    QStringList repeatedErrors() const
    {
        QStringList seen;
        QStringList repeated;
        for (const LogRecord& record : errors.records()) {
            if (record.level != LogLevel::error)
                continue;
            const QString line = record.category + QStringLiteral(": ") + record.text;
            if (seen.contains(line) && !repeated.contains(line))
                repeated.append(line);
            seen.append(line);
        }
        return repeated;
    }

    LogCapture errors;
};

struct GoneCase {
    const char* name;
    std::function<void(ProgramSessionMembers&)> close;
};

void PrintTo(const GoneCase& c, std::ostream* out)
{
    *out << c.name;
}

class MemberWindowGone : public ProgramSessionMembers, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(MemberWindowGone, FreesItsPaneWithAMessageAndNoRepeatedError)
{
    addTextEditThroughThePicker();
    const std::optional<QUuid> pane = paneOf(textEditPID);
    ASSERT_TRUE(pane);
    errors.clear();

    GetParam().close(*this);
    loop.runFor(2s);

    EXPECT_FALSE(paneOf(textEditPID)) << "the pane let the window go";
    ASSERT_TRUE(session->layout().root);
    EXPECT_EQ(session->layout().root->paneIDs(), std::vector<QUuid>{*pane}) << "the pane stays, empty";
    EXPECT_TRUE(session->members().isPaneEmpty(*pane));
    EXPECT_EQ(session->surface()->status()->text(),
              L10n::text(L10n::message(QStringLiteral("TextEdit"), " 的窗口已关闭，它的分区已空出，可放入其他窗口。")));
    loop.runFor(3s);
    EXPECT_EQ(repeatedErrors(), QStringList()) << "nothing is read again and again";

    program->delegate()->terminate();
    loop.runFor(2s);
    EXPECT_EQ(quits, 1) << "nothing holds the quit";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MemberWindowGone,
    ::testing::Values(GoneCase{"ClosedFromItsDrawerCard",
                               [](ProgramSessionMembers& test) {
                                   test.closeThroughItsCard(test.window(ProgramSessionMembers::textEditWindow)->title);
                               }},
                      GoneCase{"ClosedByItsApplication",
                               [](ProgramSessionMembers& test) {
                                   test.program->desktop()->closeWindow(ProgramSessionMembers::textEditWindow);
                               }},
                      GoneCase{"ItsApplicationQuit",
                               [](ProgramSessionMembers& test) {
                                   test.program->desktop()->terminateProcess(ProgramSessionMembers::textEditPID);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
